#pragma once
// The predicted size of a run before it starts: each clip's output by the
// arithmetic of sizeplan.h at once, then, where that can only be rough
// (constant quality) or where every clip's plan is wanted (a dry run), by
// the engine's own plan ("-plan 1": nothing is written), asked through the
// same engine object as the run, one clip at a time and only while no run
// is going. A run's start halts the asking: a plan still with the engine is
// stopped (the queue waits for its end, conversionqueue.h). Answers are kept
// for the same request, so asking again after a change of folder costs
// nothing. A join is planned as its one output: the engine alone can tell
// whether its parts will be copied, so it is always asked about a join
// (unless told not to ask at all). UI thread only.
#include "core/conversionqueue.h"
#include "core/convertdef.h"
#include "core/sizeplan.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace orvo {

class ClipList;
class Engine;

// One clip's predicted output, or a join's.
struct ClipPrediction {
    QString source;     // the clip, or a join's first clip (its output is named after it)
    QStringList joined; // a join's clips in their order, the first included; empty for a clip
    qint64 bytes = 0;
    bool rough = false;      // bits per pixel: the engine has not answered (yet)
    bool fromEngine = false; // the engine's plan
    bool copy = false;       // the engine plans to copy the picture
    QString failure;         // why the engine could not plan it, when it could not
};

class SizePlanner : public QObject {
    Q_OBJECT
public:
    // Which clips the engine is asked about.
    enum class Ask { None, ConstantQuality, Every };

    SizePlanner(Engine &engine, ClipList &clips, const ConversionQueue &queue,
                QObject *parent = nullptr);

    // Predicts what request (a profile applied, ApplyOutputProfile, with its
    // frame of width x height) writes into target for each clip in the list
    // now. The figures are there at return; the engine's answers follow
    // through changed().
    void plan(const ConvertDef &request, const RunTarget &target, int32_t width, int32_t height,
              Ask ask = Ask::ConstantQuality);
    // Predicts the one output the clips at rows (two or more, in their
    // order, each with its range) join into, as plan() predicts a clip;
    // nothing for fewer rows or a list the engine cannot be given.
    void planJoin(const ConvertDef &request, const RunTarget &target, int32_t width, int32_t height,
                  const QList<int> &rows, Ask ask = Ask::ConstantQuality);
    // No more asking; a plan with the engine is stopped.
    void halt();
    // Nothing more is to come from the engine for the current plan.
    bool settled() const;

    const QList<ClipPrediction> &clips() const { return m_clips; }
    qint64 totalBytes() const;
    // Some clip's figure is rough.
    bool rough() const;
    // "name (about SIZE)" of each clip whose output a file system of this
    // type (as the kernel names it) cannot hold ("a + b + c (about SIZE)"
    // for a join); none for other types.
    QStringList tooLargeFor(const QByteArray &fileSystem) const;

signals:
    void changed();
    // Every clip's figure is final.
    void planSettled();

private:
    struct Answer {
        bool done = false; // false: the engine could not plan the clip
        EnginePlan plan;
        QString failure;
    };
    // A prediction whose plan is still to be asked for.
    struct Pending {
        int index = 0; // in m_clips
        ConvertDef request;
        QByteArray key; // the request's vector without its destination
    };
    // A new plan: nothing predicted, nothing to ask.
    void restart();
    // prediction appended, with the engine's answer for request where it
    // is known, else to be asked for when ask.
    void add(const ClipPrediction &prediction, const ConvertDef &request, bool ask);
    // The asking goes on; the views hear of the new plan.
    void planned();
    // The list file of a join with this text, written once; empty when it
    // cannot be.
    QString joinListFile(const QByteArray &text);
    void askNext();
    void take(const Answer &answer, int index);
    // Every pending clip whose request was answered before takes its answer.
    void takeKnown();
    void onClipFinished(int outcome, const QString &reason);

    Engine &m_engine;
    ClipList &m_list;
    const ConversionQueue &m_queue;
    QList<ClipPrediction> m_clips;
    // Asked in order.
    QList<Pending> m_toAsk;
    QHash<QByteArray, Answer> m_answers;
    // Lists of the joins planned, named after their text, so that a join's
    // request (which names its list) is one answer's key; made for the
    // first join.
    std::unique_ptr<QTemporaryDir> m_joinLists;
    // The plan with the engine now and the plan() call it belongs to.
    std::optional<Pending> m_asked;
    int m_askedPlan = 0;
    int m_plans = 0;
    bool m_halted = false;
};

} // namespace orvo

// The translucent companion: picture and size, opacity, the pointer region
// from the alpha, showing and closing with its owner, dragging, and the
// pictures that give no companion at all.
#include "skinkit.h"

#include "gui/skin/trans.h"
#include "gui/tform.h"
#include "support/scriptedseam.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>

using namespace orvo;

namespace {

// 40 x 30: the left half clear but for one nearly clear and one mostly
// opaque pixel, the right half opaque red.
QImage CompanionPicture() {
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixelColor(x, y, QColor(255, 0, 0, 255));
    picture.setPixelColor(5, 5, QColor(0, 0, 255, 1));
    picture.setPixelColor(2, 2, QColor(0, 0, 255, 200));
    return picture;
}

// Counts the close events a window receives.
class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

void Mouse(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class Companion : public QObject {
    Q_OBJECT
    skinkit::SkinDir m_skin;
    test::ScriptedSeam *m_seam = nullptr;
    TForm *m_owner = nullptr;

    // The alpha the companion paints at p.
    int PaintedAlpha(TTrans &trans, QPoint p) {
        QImage canvas(trans.size(), QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        trans.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        return qAlpha(canvas.pixel(p));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_skin.ok());
        QVERIFY(m_skin.Picture("Main.png", CompanionPicture(), "PNG"));
        QVERIFY(m_skin.Write("Fake.png", "\x89PNG\r\n\x1a\n but then nothing of a picture"));
        QVERIFY(m_skin.Write("Empty.png", QByteArray()));
    }
    void init() {
        m_seam = new test::ScriptedSeam;
        m_owner = new TForm;
        m_owner->setObjectName("MainWindow");
        m_owner->setGeometry(100, 100, 40, 30);
    }
    void cleanup() {
        delete m_owner;
        m_owner = nullptr;
        delete m_seam;
        m_seam = nullptr;
    }

    void noCompanion_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "Profile.png";
        QTest::newRow("not a png") << "Fake.png";
        QTest::newRow("empty file") << "Empty.png";
        QTest::newRow("a folder") << "";
    }
    void noCompanion() {
        QFETCH(QString, file);
        QVERIFY(!CreateCompanion(*m_owner, file, m_skin.folder()));
        QVERIFY(!m_owner->companion());
        QVERIFY(m_owner->components().isEmpty());
        QVERIFY(m_seam->boxes.isEmpty());
        m_owner->show();
        m_owner->close(); // the owner works as without a companion
        QVERIFY(m_owner->isHidden());
    }

    void createdHiddenOwnedAndBound() {
        TTrans *trans = CreateCompanion(*m_owner, "Main.png", m_skin.folder());
        QVERIFY(trans);
        QVERIFY(trans->isHidden());
        QCOMPARE(trans->size(), QSize(40, 30));
        QCOMPARE(trans->OwnerForm(), m_owner);
        QCOMPARE(m_owner->companion(), trans);
        QVERIFY(m_owner->components().contains(trans));
        QVERIFY(trans->isWindow());
        QCOMPARE(trans->Blended(), TranslucencyBlended());
        QCOMPARE(trans->testAttribute(Qt::WA_TranslucentBackground), trans->Blended());
        QPointer<TTrans> guard(trans);
        delete m_owner; // destroyed with its owner
        m_owner = nullptr;
        QVERIFY(guard.isNull());
    }

    void opacity_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("alpha");
        QTest::newRow("below 0") << -1 << 255;
        QTest::newRow("0: fully transparent") << 0 << 0;
        QTest::newRow("50") << 50 << 127;
        QTest::newRow("100") << 100 << 255;
        QTest::newRow("above 100") << 101 << 255;
    }
    void opacity() {
        QFETCH(int, percent);
        QFETCH(int, alpha);
        TTrans trans(m_owner, true);
        QVERIFY(trans.UpdateLayer(m_skin.file("Main.png"), percent));
        QCOMPARE(int(trans.Blend().SourceConstantAlpha), alpha);
        QCOMPARE(int(trans.Blend().BlendOp), 0);
        QCOMPARE(int(trans.Blend().AlphaFormat), 1);
        // What is painted: the picture's alpha times the constant alpha.
        QVERIFY(qAbs(PaintedAlpha(trans, QPoint(30, 15)) - alpha) <= 1);
        QCOMPARE(PaintedAlpha(trans, QPoint(10, 20)), 0);
    }

    // Only pixels whose alpha is not 0 take the pointer.
    void pointerRegionFollowsTheAlpha() {
        TTrans trans(m_owner, true);
        QVERIFY(trans.UpdateLayer(m_skin.file("Main.png"), 100));
        const QRegion region = trans.mask();
        QVERIFY(region.contains(QPoint(30, 15)));
        QVERIFY(region.contains(QPoint(5, 5)));
        QVERIFY(!region.contains(QPoint(10, 20)));
        QVERIFY(!region.contains(QPoint(4, 5)));
        QVERIFY(region.xored(QRegion(20, 0, 20, 30) + QRegion(5, 5, 1, 1) + QRegion(2, 2, 1, 1))
                    .isEmpty());

        QVERIFY(trans.UpdateLayer(m_skin.file("Main.png"), 0));
        QVERIFY(trans.mask().intersected(trans.rect()).isEmpty());
    }

    // Where translucent windows are not blended the companion is opaque and
    // cut to its mostly opaque pixels, so nothing clear turns black.
    void unblendedShowsOnlyMostlyOpaquePixels() {
        TTrans trans(m_owner, false);
        QVERIFY(!trans.Blended());
        QVERIFY(!trans.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(trans.UpdateLayer(m_skin.file("Main.png"), 100));
        QVERIFY(trans.mask().xored(QRegion(20, 0, 20, 30) + QRegion(2, 2, 1, 1)).isEmpty());
        QCOMPARE(trans.grab().toImage().pixelColor(30, 15), QColor(255, 0, 0));
        // At half opacity no pixel is mostly opaque any more.
        QVERIFY(trans.UpdateLayer(m_skin.file("Main.png"), 50));
        QVERIFY(trans.mask().intersected(trans.rect()).isEmpty());
    }

    void unreadablePictureLeavesAnEmptyWindow() {
        TTrans trans(m_owner);
        QVERIFY(!trans.UpdateLayer(m_skin.file("Fake.png"), 100));
        QVERIFY(trans.Picture().isNull());
        QVERIFY(trans.width() <= 1 && trans.height() <= 1);
    }

    void showsWithItsOwnerOnItsCorner() {
        TTrans *trans = CreateCompanion(*m_owner, "Main.png", m_skin.folder());
        QVERIFY(trans);
        trans->move(500, 500);
        m_owner->show();
        QVERIFY(trans->isVisible());
        QCOMPARE(trans->pos(), m_owner->pos());
        QVERIFY(!trans->ClosingByOwner());
    }

    // Closing the owner closes the companion once, and nothing closes twice.
    void ownerCloseClosesItOnce() {
        TTrans *trans = CreateCompanion(*m_owner, "Main.png", m_skin.folder());
        QVERIFY(trans);
        CloseCounter ownerCloses, companionCloses;
        m_owner->installEventFilter(&ownerCloses);
        trans->installEventFilter(&companionCloses);
        m_owner->show();
        QVERIFY(m_owner->close());
        QCOMPARE(ownerCloses.closes, 1);
        QCOMPARE(companionCloses.closes, 1);
        QVERIFY(trans->isHidden());
        QVERIFY(trans->ClosingByOwner());

        // Shown again, it is again a companion that closes its owner.
        m_owner->show();
        QVERIFY(trans->isVisible());
        QVERIFY(!trans->ClosingByOwner());
        QVERIFY(trans->close());
        QCOMPARE(ownerCloses.closes, 2);
        QCOMPARE(companionCloses.closes, 2);
        QVERIFY(m_owner->isHidden());
    }

    // An owner destroyed while shown hides on the way out: its companion no
    // longer takes it for a form then, and goes with it.
    void ownerDestroyedWhileShown() {
        TTrans *trans = CreateCompanion(*m_owner, "Main.png", m_skin.folder());
        QVERIFY(trans);
        m_owner->show();
        QVERIFY(trans->isVisible());
        QPointer<TTrans> guard(trans);
        CloseCounter companionCloses;
        trans->installEventFilter(&companionCloses);
        delete m_owner;
        m_owner = nullptr;
        QVERIFY(guard.isNull());
        QCOMPARE(companionCloses.closes, 0);
    }

    // A modal window ends by hiding: its companion goes with it.
    void ownerHiddenTakesItAway() {
        TTrans *trans = CreateCompanion(*m_owner, "Main.png", m_skin.folder());
        QVERIFY(trans);
        m_owner->show();
        m_owner->hide();
        QVERIFY(trans->isHidden());
        QVERIFY(m_owner->isHidden());
    }

    // A press on the companion's visible pixels drags the owner; every step
    // puts the companion on the owner's corner.
    void draggingMovesBoth() {
        TTrans *trans = CreateCompanion(*m_owner, "Main.png", m_skin.folder());
        QVERIFY(trans);
        m_owner->show();
        const QPoint start = m_owner->pos();
        const QPoint grip(30, 15);
        Mouse(trans, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(m_owner->isDragging());
        for (const QPoint step : {QPoint(5, 2), QPoint(30, 20)}) {
            Mouse(trans, QEvent::MouseMove, grip + step + start - m_owner->pos(), Qt::NoButton,
                  Qt::LeftButton);
            QCOMPARE(m_owner->pos(), start + step);
            QCOMPARE(trans->pos(), start + step);
        }
        Mouse(trans, QEvent::MouseButtonRelease, grip + QPoint(30, 20), Qt::LeftButton,
              Qt::NoButton);
        QVERIFY(!m_owner->isDragging());

        // The right button drags nothing.
        Mouse(trans, QEvent::MouseButtonPress, grip, Qt::RightButton, Qt::RightButton);
        Mouse(trans, QEvent::MouseMove, grip + QPoint(40, 40), Qt::NoButton, Qt::RightButton);
        QCOMPARE(m_owner->pos(), start + QPoint(30, 20));
        QCOMPARE(trans->pos(), start + QPoint(30, 20));
    }
};

QTEST_MAIN(Companion)
#include "tst_trans.moc"

#include "core/folderscan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace orvo {

namespace {

// One box header of an ISO media file: where its body starts and ends.
struct Box {
    QByteArray type;
    qint64 body = 0;
    qint64 end = 0;
};

std::optional<Box> ReadBox(QFile &file, qint64 at, qint64 limit) {
    if (!file.seek(at))
        return std::nullopt;
    const QByteArray head = file.read(16);
    if (head.size() < 8)
        return std::nullopt;
    quint64 size = qFromBigEndian<quint32>(head.constData());
    qint64 body = at + 8;
    if (size == 1 && head.size() == 16) {
        size = qFromBigEndian<quint64>(head.constData() + 8);
        body = at + 16;
    } else if (size == 0) {
        size = quint64(limit - at);
    }
    const qint64 end = at + qint64(size);
    if (size < 8 || end > limit || end < body)
        return std::nullopt;
    return Box{head.mid(4, 4), body, end};
}

// The first box of `type` between from and limit.
std::optional<Box> FindBox(QFile &file, qint64 from, qint64 limit, const char *type) {
    // A damaged file cannot keep the scan going: a few hundred boxes at most.
    for (int i = 0; i < 512 && from < limit; ++i) {
        const std::optional<Box> box = ReadBox(file, from, limit);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        from = box->end;
    }
    return std::nullopt;
}

// The movie header's creation time: seconds since 1904, 0 when unset.
QDateTime MovieCreationTime(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<Box> movie = FindBox(file, 0, file.size(), "moov");
    if (!movie)
        return {};
    const std::optional<Box> header = FindBox(file, movie->body, movie->end, "mvhd");
    if (!header || !file.seek(header->body))
        return {};
    const QByteArray fields = file.read(12);
    if (fields.size() < 8)
        return {};
    const quint64 seconds = fields[0] == 1 && fields.size() == 12
                                ? qFromBigEndian<quint64>(fields.constData() + 4)
                                : qFromBigEndian<quint32>(fields.constData() + 4);
    if (seconds == 0)
        return {};
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch.addSecs(qint64(seconds));
}

// The leading run of digits or of other characters of text from at.
QStringView Chunk(QStringView text, qsizetype at) {
    const bool digits = text[at].isDigit();
    qsizetype end = at;
    while (end < text.size() && text[end].isDigit() == digits)
        ++end;
    return text.mid(at, end - at);
}

// Names as a person orders them, the same in every locale: letters without
// regard to case, runs of digits by their value ("clip2" before "clip10").
bool NameBefore(const QString &a, const QString &b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView x = Chunk(a, i), y = Chunk(b, j);
        int order = 0;
        if (x[0].isDigit() && y[0].isDigit()) {
            // Without leading zeros, a longer run is a larger number.
            qsizetype zx = 0, zy = 0;
            while (zx < x.size() - 1 && x[zx] == u'0')
                ++zx;
            while (zy < y.size() - 1 && y[zy] == u'0')
                ++zy;
            const QStringView vx = x.mid(zx), vy = y.mid(zy);
            order = vx.size() != vy.size() ? int(vx.size() - vy.size()) : vx.compare(vy);
        } else {
            order = x.compare(y, Qt::CaseInsensitive);
        }
        if (order != 0)
            return order < 0;
        i += x.size();
        j += y.size();
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    return a < b; // names alike but for case or zeros: still one order
}

// An EBML number at data[at] (Matroska's element ids and sizes): the
// length marker kept for an id, dropped for a size. Moves at past it.
bool ReadEbmlNumber(const QByteArray &data, qsizetype &at, quint64 &value, bool id) {
    if (at >= data.size())
        return false;
    const auto first = quint8(data[at]);
    int length = 1;
    quint8 marker = 0x80;
    while (length <= 8 && !(first & marker)) {
        ++length;
        marker >>= 1;
    }
    if (length > 8 || at + length > data.size())
        return false;
    value = id ? first : first & (marker - 1);
    for (int i = 1; i < length; ++i)
        value = value << 8 | quint8(data[at + i]);
    at += length;
    return true;
}

// The segment information's DateUTC of a Matroska or WebM file, which sits
// near the file's start: nanoseconds since 2001.
QDateTime MatroskaDate(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.read(64 * 1024);
    qsizetype at = 0;
    quint64 id = 0, size = 0;
    const auto element = [&] {
        return ReadEbmlNumber(data, at, id, true) && ReadEbmlNumber(data, at, size, false);
    };
    if (!element() || id != 0x1A45DFA3 || size > quint64(data.size()))
        return {};
    at += qsizetype(size);
    if (!element() || id != 0x18538067)
        return {};
    // The segment's first children, up to the first cluster of pictures.
    while (element() && id != 0x1F43B675 && size <= quint64(data.size() - at)) {
        if (id != 0x1549A966) {
            at += qsizetype(size);
            continue;
        }
        const qsizetype end = at + qsizetype(size);
        while (at < end && element() && size <= quint64(end - at)) {
            if (id == 0x4461 && size == 8) {
                const auto nanoseconds = qFromBigEndian<qint64>(data.constData() + at);
                const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
                return epoch.addMSecs(nanoseconds / 1000000);
            }
            at += qsizetype(size);
        }
        return {};
    }
    return {};
}

void SortFiles(QList<ScannedFile> &files, AddOrder order) {
    const auto byName = [](const ScannedFile &a, const ScannedFile &b) {
        return NameBefore(a.path, b.path);
    };
    if (order == AddOrder::Name) {
        std::sort(files.begin(), files.end(), byName);
        return;
    }
    QList<std::pair<QDateTime, ScannedFile>> dated;
    dated.reserve(files.size());
    for (const ScannedFile &file : std::as_const(files))
        dated.append({DateTaken(file.path), file});
    // Clips of the same second keep the order of their names.
    std::sort(dated.begin(), dated.end(), [&](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : byName(a.second, b.second);
    });
    for (qsizetype i = 0; i < files.size(); ++i)
        files[i] = dated[i].second;
}

QList<ScannedFile> FilesUnder(const QString &folder, AddOrder order) {
    const QDir top(folder);
    const QString lead = top.dirName() + '/';
    QList<ScannedFile> files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = top.relativeFilePath(QFileInfo(path).absolutePath());
        files.append({path, relative == "." ? lead : lead + relative + '/', true});
    }
    SortFiles(files, order);
    return files;
}

} // namespace

QList<ScannedFile> ExpandFolders(const QStringList &paths, AddOrder order) {
    QList<ScannedFile> files;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir())
            files += FilesUnder(QDir::cleanPath(path), order);
        else
            files.append({path, QString(), false});
    }
    return files;
}

QDateTime DateTaken(const QString &path) {
    QDateTime created = MovieCreationTime(path);
    if (!created.isValid())
        created = MatroskaDate(path);
    return created.isValid() ? created : QFileInfo(path).lastModified().toUTC();
}

} // namespace orvo

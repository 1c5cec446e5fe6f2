// How the engine reads the 38-text vector: option/value pairs, the
// destination last, empty values keeping the source's.
#include "joinedsource.h"
#include "request.h"
#include "status.h"

#include <QtTest>

using orvo::encoder::JoinPart;
using orvo::encoder::parseFrameRate;
using orvo::encoder::parseRequest;
using orvo::encoder::parseSeconds;
using orvo::encoder::Rate;
using orvo::encoder::readJoinList;
using orvo::encoder::Request;

namespace {

// The program's vector for one clip.
std::vector<std::string> programVector(const QMap<QString, QString> &change = {},
                                       const std::string &source = "/clips/a.avi",
                                       const std::string &destination = "/out/a.mp4") {
    // The option order as the program sends it; "-y" and "-bitexact" take no value, and the "-i"
    // entry's own empty value is never used because the source is put there instead.
    const QList<QPair<QString, QString>> pairs = {
        {"-y", {}},           {"-ss", "00:01:10"}, {"-t", "60"},         {"-i", {}},
        {"-vol", "100"},      {"-bitexact", {}},   {"-vcodec", "mpeg4"}, {"-padtop", "30"},
        {"-padbottom", "30"}, {"-padleft", "0"},   {"-padright", "0"},   {"-s", "320x240"},
        {"-r", "29.97"},      {"-b", "768"},       {"-acodec", "aac"},   {"-ac", "2"},
        {"-ar", "24000"},     {"-ab", "96"},       {"-f", "psp"}};
    // The first word stands where a program's name goes; other tests here pass just "x", so its
    // text is not what is checked.
    std::vector<std::string> words{"Morphet.exe"};
    for (const auto &[option, value] : pairs) {
        words.push_back(option.toStdString());
        // Neither the source nor the two flag options can be altered through change; only the
        // options that take values read from it.
        if (option == "-i")
            words.push_back(source);
        else if (option != "-y" && option != "-bitexact")
            words.push_back(change.value(option, value).toStdString());
    }
    // With 19 options, 16 values, the source and the first word, this last word makes 38, as
    // programVectorGivesEveryField asserts.
    words.push_back(destination);
    return words;
}

} // namespace

class TestEngineRequest : public QObject {
    Q_OBJECT
private slots:
    void programVectorGivesEveryField() {
        const auto words = programVector();
        QCOMPARE(words.size(), size_t(38));
        Request request;
        std::string reason;
        QVERIFY2(parseRequest(words, request, reason), reason.c_str());
        QCOMPARE(request.source, std::string("/clips/a.avi"));
        QCOMPARE(request.destination, std::string("/out/a.mp4"));
        // "00:01:10" reads as 60 + 10 = 70 seconds.
        QCOMPARE(request.start, 70.0);
        QCOMPARE(request.length, 60.0);
        // "-vol 100" gives a volume factor of 1.0.
        QCOMPARE(request.volume, 1.0);
        QVERIFY(request.bitexact);
        QCOMPARE(request.width, 320);
        QCOMPARE(request.height, 240);
        QCOMPARE(request.padTop, 30);
        QCOMPARE(request.padBottom, 30);
        // 29.97 is expected as the exact fraction 30000/1001, not a rounded rate.
        QCOMPARE(request.frameRate.num, 30000);
        QCOMPARE(request.frameRate.den, 1001);
        // Bit rates are given in thousands: "768" becomes 768000, and "-ab 96" becomes 96000
        // below.
        QCOMPARE(request.videoBitRate, int64_t(768000));
        QCOMPARE(request.channels, 2);
        QCOMPARE(request.sampleRate, 24000);
        QCOMPARE(request.audioBitRate, int64_t(96000));
        QCOMPARE(request.format, std::string("psp"));
    }

    // Every option that takes a value gets "", while "-i" still names the source, so parsing must
    // succeed with nothing set.
    void emptyValuesKeepTheSources() {
        QMap<QString, QString> empty;
        for (const char *option :
             {"-ss", "-t", "-vol", "-vcodec", "-padtop", "-padbottom", "-padleft", "-padright",
              "-s", "-r", "-b", "-acodec", "-ac", "-ar", "-ab", "-f"})
            empty.insert(option, "");
        Request request;
        std::string reason;
        QVERIFY2(parseRequest(programVector(empty), request, reason), reason.c_str());
        QCOMPARE(request.start, 0.0);
        QCOMPARE(request.length, 0.0);
        // An empty "-vol" still leaves the factor at 1.0, while the other numbers read as 0.
        QCOMPARE(request.volume, 1.0);
        QCOMPARE(request.width, 0);
        QCOMPARE(request.frameRate.num, 0);
        QCOMPARE(request.videoBitRate, int64_t(0));
        QCOMPARE(request.sampleRate, 0);
        QCOMPARE(request.channels, 0);
        QCOMPARE(request.padTop + request.padBottom + request.padLeft + request.padRight, 0);
        // An empty "-vcodec" still leaves the video codec as "mpeg4".
        QCOMPARE(request.videoCodec, std::string("mpeg4"));
        QCOMPARE(request.format, std::string("mp4")); // from the destination's name
    }

    // Position decides a word's role: the word after "-i" is the source and the last word is the
    // destination, whatever they look like.
    void namesThatLookLikeOptions_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::newRow("-y.avi") << "-y.avi"
                                << "-y.mp4";
        QTest::newRow("-y") << "-y"
                            << "-bitexact.mp4";
        // A destination of "-t" has no extension at all, so the format can only come from "-f
        // psp".
        QTest::newRow("-i") << "-i"
                            << "-t";
        QTest::newRow("-f") << "-f"
                            << "-s.3gp";
    }
    void namesThatLookLikeOptions() {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        Request request;
        std::string reason;
        QVERIFY2(parseRequest(programVector({}, source.toStdString(), destination.toStdString()),
                              request, reason),
                 reason.c_str());
        QCOMPARE(QString::fromStdString(request.source), source);
        QCOMPARE(QString::fromStdString(request.destination), destination);
        // Even "-s.3gp" as destination does not change the format, since "-f psp" is given.
        QCOMPARE(request.format, std::string("psp"));
    }

    void valueThatLooksLikeAnOptionIsAValue() {
        // "-f" followed by "-s" must read "-s" as the (unknown) format.
        Request request;
        std::string reason;
        // "-f" takes the next word "-s" as its value, so "320x240" and "b.mp4" no longer pair up
        // and the parse fails.
        QVERIFY(
            !parseRequest({"x", "-i", "a.avi", "-f", "-s", "320x240", "b.mp4"}, request, reason));
        QVERIFY2(QString::fromStdString(reason).contains("-f"), reason.c_str());
    }

    // -join names the list untrimmed; the vector's own source may then be
    // missing, as the list names the clips.
    void joinListReplacesTheSource() {
        Request request;
        std::string reason;
        // No "-i" is given, yet the parse succeeds; the list's leading space is kept in joinList.
        QVERIFY2(parseRequest({"x", "-join", " /lists/a list.txt", "b.mp4"}, request, reason),
                 reason.c_str());
        QCOMPARE(request.joinList, std::string(" /lists/a list.txt"));
        // An empty list name is refused.
        QVERIFY(!parseRequest({"x", "-join", "", "b.mp4"}, request, reason));
    }

    // -parts names its folder untrimmed. The request's settings, which
    // name the parts it keeps, are the same whatever the folder and the
    // destination, and differ with any other text of the vector.
    void partsFolderAndSettings() {
        std::vector<std::string> words = programVector();
        // "-parts" goes just before the destination, which must stay last.
        words.insert(words.end() - 1, {"-parts", " /state/parts"});
        Request kept, plain;
        std::string reason;
        QVERIFY2(parseRequest(words, kept, reason), reason.c_str());
        QCOMPARE(kept.partsFolder, std::string(" /state/parts"));
        // plain differs from kept both by lacking "-parts" and by its destination name, yet the
        // two settings must match.
        QVERIFY(parseRequest(programVector({}, "/clips/a.avi", "/out/a1.mp4"), plain, reason));
        QVERIFY(!kept.settings.empty());
        QCOMPARE(kept.settings, plain.settings);
        const QList<std::vector<std::string>> others{
            programVector({{"-b", "769"}}), programVector({{"-ss", "00:01:11"}}),
            programVector({}, "/clips/b.avi"), programVector({{"-padtop", ""}})};
        for (const std::vector<std::string> &other : others) {
            Request differs;
            QVERIFY(parseRequest(other, differs, reason));
            QVERIFY(differs.settings != plain.settings);
        }
    }

    // A join list: PATH<TAB>START_MS<TAB>LENGTH_MS a line, paths kept as
    // written (spaces, no trimming), blank lines and CR line ends allowed.
    void joinLists_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parts"); // "path@start+length;..." or "!" + a part of the reason
        // Times are in milliseconds and read back in seconds: 1500 and 2000 become 1.5 and 2; the
        // blank line yields no part.
        QTest::newRow("two parts, CRLF, blank line")
            << "/a/one clip.mp4\t1500\t2000\r\n\r\n/b/two.mkv\t0\t0\r\n"
            << "/a/one clip.mp4@1.5+2;/b/two.mkv@0+0";
        QTest::newRow("no final line end") << " x.mp4\t0\t250"
                                           << " x.mp4@0+0.25";
        // The blank-free second line lacks its length, and the reason names it by its 1-based line
        // number.
        QTest::newRow("missing length") << "a.mp4\t0\t0\nb.mp4\t10"
                                        << "!Line 2";
        QTest::newRow("negative start") << "a.mp4\t-5\t0"
                                        << "!Line 1";
        // Times must be whole milliseconds, so "0.5" is refused.
        QTest::newRow("fraction of a millisecond") << "a.mp4\t0.5\t0"
                                                   << "!Line 1";
        QTest::newRow("spaces for tabs") << "a.mp4 0 0"
                                         << "!Line 1";
        QTest::newRow("no path") << "\t0\t0"
                                 << "!Line 1";
        // Blank lines alone name no clip and are refused.
        QTest::newRow("empty") << "\n\n"
                               << "!names no clip";
    }
    void joinLists() {
        QFETCH(QString, text);
        QFETCH(QString, parts);
        std::vector<JoinPart> read;
        std::string reason;
        // readJoinList is given the list's text itself, not a file name.
        const bool fine = readJoinList(text.toStdString(), read, reason);
        // A leading '!' marks a row that must fail with a reason containing the rest of the text.
        if (parts.startsWith('!')) {
            QVERIFY(!fine);
            QVERIFY2(QString::fromStdString(reason).contains(parts.mid(1)), reason.c_str());
            return;
        }
        QVERIFY2(fine, reason.c_str());
        QStringList seen;
        for (const JoinPart &part : read)
            seen << QString::fromStdString(part.path) + '@' + QString::number(part.start) + '+' +
                        QString::number(part.length);
        QCOMPARE(seen.join(';'), parts);
    }

    void refusedValues_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::newRow("format") << "-f"
                                << "xyz";
        QTest::newRow("size without x") << "-s"
                                        << "320240";
        QTest::newRow("size with letters") << "-s"
                                           << "wide";
        // A 1x1 frame is refused even though it has the form WxH.
        QTest::newRow("size of one pixel") << "-s"
                                           << "1x1";
        QTest::newRow("rate text") << "-r"
                                   << "fast";
        QTest::newRow("rate zero") << "-r"
                                   << "0";
        QTest::newRow("bit rate negative") << "-b"
                                           << "-5";
        QTest::newRow("bit rate text") << "-ab"
                                       << "high";
        QTest::newRow("channels") << "-ac"
                                  << "9";
        QTest::newRow("sample rate") << "-ar"
                                     << "22.05";
        QTest::newRow("start") << "-ss"
                               << "00:xx:10";
        QTest::newRow("start minutes with fraction") << "-ss"
                                                     << "00:1.5:10";
        QTest::newRow("length negative") << "-t"
                                         << "-3";
        QTest::newRow("volume") << "-vol"
                                << "loud";
        QTest::newRow("video codec") << "-vcodec"
                                     << "nonesuch";
        QTest::newRow("audio codec is a video codec") << "-acodec"
                                                      << "mpeg4";
        QTest::newRow("pad") << "-padtop"
                             << "-2";
        // With the 30-pixel bottom pad, a 210 top pad makes 240, the whole 240-line height, so no
        // picture is left.
        QTest::newRow("pads fill the frame") << "-padtop"
                                             << "210";
    }
    void refusedValues() {
        QFETCH(QString, option);
        QFETCH(QString, value);
        Request request;
        std::string reason;
        // Each row changes one value of an otherwise valid vector, so the refusal is due to that
        // value alone.
        QVERIFY(!parseRequest(programVector({{option, value}}), request, reason));
        QVERIFY(!reason.empty());
    }

    void malformedVectors_data() {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("no destination") << QStringList{"x", "-i", "a.avi"};
        QTest::newRow("no source") << QStringList{"x", "-f", "mp4", "b.mp4"};
        // The last word is always the destination, so "-s" is left with no value before it.
        QTest::newRow("value missing before the destination")
            << QStringList{"x", "-i", "a.avi", "-s", "b.mp4"};
        QTest::newRow("unknown option") << QStringList{"x", "-i", "a.avi", "-foo", "1", "b.mp4"};
    }
    void malformedVectors() {
        QFETCH(QStringList, words);
        std::vector<std::string> args;
        for (const QString &word : words)
            args.push_back(word.toStdString());
        Request request;
        std::string reason;
        // The words come in as QStrings and are converted one by one before parsing.
        QVERIFY(!parseRequest(args, request, reason));
        QVERIFY(!reason.empty());
    }

    void frameRates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::newRow("29.97") << "29.97" << 30000 << 1001;
        QTest::newRow("23.976") << "23.976" << 24000 << 1001;
        QTest::newRow("14.985") << "14.985" << 15000 << 1001;
        QTest::newRow("59.94") << "59.94" << 60000 << 1001;
        QTest::newRow("15") << "15" << 15 << 1;
        // A rate with a fraction is expected as a reduced fraction: 12.5 is 25/2.
        QTest::newRow("12.5") << "12.5" << 25 << 2;
    }
    void frameRates() {
        QFETCH(QString, text);
        Rate rate;
        QVERIFY(parseFrameRate(text.toStdString(), rate));
        QTEST(rate.num, "num");
        QTEST(rate.den, "den");
    }

    void seconds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        // 1 hour, 2 minutes and 3 seconds: 3600 + 120 + 3 = 3723.
        QTest::newRow("time text") << "01:02:03" << 3723.0;
        QTest::newRow("minutes") << "02:03" << 123.0;
        QTest::newRow("plain") << "60" << 60.0;
        QTest::newRow("fraction") << "00:00:01.5" << 1.5;
    }
    void seconds() {
        QFETCH(QString, text);
        // Starting from -1 means a parse that leaves value untouched cannot match any row.
        double value = -1;
        QVERIFY(parseSeconds(text.toStdString(), value));
        QTEST(value, "seconds");
    }

    // The line readers take "time" from, whatever the process's locale.
    void statusLineForm() {
        orvo::encoder::Status status;
        status.frames = 123;
        status.fps = 45.2;
        status.quality = 3.0;
        // 1048576 bytes print as 1024kB; 8388608 bits over 12.34 s is about 679.8 kbits/s, and fps
        // 45.2 prints rounded as 45.
        status.bytes = 1024 * 1024;
        status.seconds = 12.34;
        QCOMPARE(QString::fromStdString(orvo::encoder::statusLine(status)),
                 QString("frame=  123 fps= 45 q=3.0 size=    1024kB time=12.34 "
                         "bitrate= 679.8kbits/s"));
        // With every field zero the bit rate prints 0.0 rather than a division by a zero time.
        status = {};
        QCOMPARE(QString::fromStdString(orvo::encoder::statusLine(status)),
                 QString("frame=    0 fps=  0 q=0.0 size=       0kB time=0.00 "
                         "bitrate=   0.0kbits/s"));
    }

    void fixedText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("half volume") << 0.5 << 6 << 0 << "0.500000";
        QTest::newRow("rounded") << 2.345 << 1 << 0 << "2.3";
        // The width pads on the left with spaces; a longer number is never cut, as the next row
        // shows.
        QTest::newRow("padded") << 7.0 << 0 << 4 << "   7";
        QTest::newRow("wider than the width") << 123456.0 << 0 << 3 << "123456";
        // A value that is not a number prints as zero with the decimals asked for.
        QTest::newRow("not a number") << qQNaN() << 2 << 0 << "0.00";
        QTest::newRow("negative") << -1.25 << 2 << 0 << "-1.25";
    }
    void fixedText() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(orvo::encoder::fixedText(value, decimals, width)), text);
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestEngineRequest)
#include "tst_enginerequest.moc"

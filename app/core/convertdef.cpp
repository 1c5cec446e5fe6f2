/*
 * Turns a ConvertDef into the engine's argument vector. BuildConvertArgs lays out 38 UTF-8 texts
 * in fixed positions and inserts option and value pairs for the set optional fields just before
 * the destination. ArgPointers then gives the zero-terminated pointers for the engine's call.
 * Those pointers point into the QList's buffers, so the list must outlive them.
 */
#include "core/convertdef.h"

namespace orvo {

QList<QByteArray> BuildConvertArgs(const ConvertDef &d) {
    // Every text goes to the engine as UTF-8, whatever the field holds.
    const auto u = [](const QString &text) { return text.toUtf8(); };
    QList<QByteArray> extras;
    // Each option name is paired with a pointer into d, and the table's order is the order of the
    // extras in the vector. For example, Quality "23" with Copy "auto" appends "-crf 23 -copy
    // auto", which gives 42 texts.
    const std::pair<const char *, const QString *> options[] = {
        {"-crf", &d.Quality},       {"-preset", &d.Speed},          {"-vprofile", &d.VideoProfile},
        {"-level", &d.Level},       {"-fit", &d.FitSize},           {"-rmax", &d.MaxFrameRate},
        {"-movflags", &d.MovFlags}, {"-hwenc", &d.HardwareEncoder}, {"-join", &d.JoinList},
        {"-copy", &d.Copy},         {"-smaller", &d.Smaller},       {"-plan", &d.Plan},
        {"-parts", &d.PartsFolder}};
    // An empty optional field adds nothing, not even its option name. The fixed fields below are
    // always sent, as empty texts when unset.
    for (const auto &[option, value] : options)
        if (!value->isEmpty())
            extras << option << u(*value);
    // The positions are fixed: "-bitexact" stands alone, "-ar" comes before
    // "-ab", and the destination goes last without an option name.
    return QList<QByteArray>{"Morphet.exe",
                             "-y",
                             "-ss",
                             u(d.StartText),
                             "-t",
                             u(d.LengthText),
                             "-i",
                             u(d.SourcePath),
                             "-vol",
                             u(d.Volume),
                             "-bitexact",
                             "-vcodec",
                             u(d.VideoCodec),
                             "-padtop",
                             u(d.PadTop),
                             "-padbottom",
                             u(d.PadBottom),
                             "-padleft",
                             u(d.PadLeft),
                             "-padright",
                             u(d.PadRight),
                             "-s",
                             u(d.FrameSize),
                             "-r",
                             u(d.FrameRate),
                             "-b",
                             u(d.VideoBitRate),
                             "-acodec",
                             u(d.AudioCodec),
                             "-ac",
                             u(d.AudioChannels),
                             "-ar",
                             u(d.AudioSampleRate),
                             "-ab",
                             u(d.AudioBitRate),
                             "-f",
                             u(d.Format)}
           << extras << u(d.DestinationPath);
}

// The result has exactly one pointer per text, in the same order, and the engine is given its size
// as the count.
std::vector<const char *> ArgPointers(const QList<QByteArray> &texts) {
    std::vector<const char *> pointers;
    pointers.reserve(texts.size());
    for (const QByteArray &text : texts)
        pointers.push_back(text.constData()); // "" for an empty text, never null
    return pointers;
}

} // namespace orvo

#pragma once
// The output profile a run converts to, and what it puts into the request.
// A profile of the first five families is its text alone; one of today's
// families also carries the settings its section gives it (modernprofile.h).
#include "core/convertdef.h"
#include "core/devicefamily.h"
#include "core/modernprofile.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace orvo {

class ProfileCatalogue;

struct OutputProfile {
    int family = kFamilyPsp;
    int number = -1; // its key number in the family's section
    QString text;    // as listed
    std::optional<ModernProfile> modern;

    // Appended to output names, with its dot.
    QString extension() const;
    // The container name given to the engine.
    QString format() const;
};

// Profile `number` of `family`, listed as `text`. A profile of today's
// families that cannot be read comes back without settings and with
// `problem` set.
OutputProfile LoadOutputProfile(const ProfileCatalogue &catalogue, int family, int number,
                                const QString &text, QString *problem = nullptr);

// The profile text's fields into request, its frame size into width and
// height; false when the text has no usable frame size.
bool ApplyProfileText(ConvertDef &request, const QString &profileText, int32_t &width,
                      int32_t &height);
// The fields of a profile of today's families into request. No pads and no
// exact frame: the picture fits the profile's box in its own shape.
void ApplyModernProfile(ConvertDef &request, const ModernProfile &profile);
// What a run of profile asks of each clip, the copy options included
// (copyoptions.h); the exact frame into width and height, 0 x 0 for today's
// families. False when the profile gives no request: a text without a
// usable frame size, or one of today's families that could not be read.
bool ApplyOutputProfile(ConvertDef &request, const OutputProfile &profile, int32_t &width,
                        int32_t &height);

} // namespace orvo

/* The C interface between the conversion engine and libEncoderHdr.so, the
 * engine's own module that tone-maps HDR pictures with libavfilter. The
 * engine loads the module with dlopen only when a clip needs it, so that
 * libavfilter and the sixty libraries it brings stay out of every other
 * conversion. Both sides are built together and share the process's
 * libavutil: frames cross as AVFrame. A tone-mapper is used by one thread
 * at a time; different tone-mappers may run on different threads. */
#ifndef ORVO_TONEMAPMODULE_H
#define ORVO_TONEMAPMODULE_H

#ifdef __cplusplus
extern "C" {
#endif

#include <libavutil/frame.h>

/* The pictures a tone-mapper takes. The colour fields are libavutil's
 * enum values (AVColorPrimaries, AVColorTransferCharacteristic,
 * AVColorSpace, AVColorRange) and say how the source is coded; they win
 * over what each frame says. */
typedef struct OrvoToneMapSource {
    int width, height;
    int format; /* AVPixelFormat */
    int primaries, transfer, matrix, range;
} OrvoToneMapSource;

typedef struct OrvoToneMap OrvoToneMap;

/* A tone-mapper from the source's HDR to BT.709 SDR, limited range, in the
 * pixel format `wanted` (AVPixelFormat), at the source's size. Null on
 * failure, with an AVERROR code in *error: AVERROR_FILTER_NOT_FOUND when
 * the system's libavfilter lacks a filter of the chain. */
typedef OrvoToneMap *(*OrvoToneMapOpenFn)(const OrvoToneMapSource *source, int wanted, int *error);
/* Tone-maps one picture of the source's size and format into out (which
 * must be blank; it receives a new reference, tagged BT.709, with in's
 * times and side data). 0 or an AVERROR code. */
typedef int (*OrvoToneMapRunFn)(OrvoToneMap *map, const AVFrame *in, AVFrame *out);
typedef void (*OrvoToneMapCloseFn)(OrvoToneMap *map);

#define ORVO_TONEMAP_OPEN "orvo_tonemap_open"
#define ORVO_TONEMAP_RUN "orvo_tonemap_run"
#define ORVO_TONEMAP_CLOSE "orvo_tonemap_close"

#ifdef __cplusplus
}
#endif

#endif

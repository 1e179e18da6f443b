/* The C interface between the program and its plug-in libraries.
 *
 * A plug-in is a shared library (".so") in one of the program's plug-in folders. The program
 * looks each export up by name and calls only those a library has. Every library exports
 * KestrovaPluginGetType; the others depend on its type code. Strings a library writes are
 * NUL-terminated within the size given; the program also terminates them itself and bounds
 * every count a library returns. All calls are made on the user-interface thread.
 *
 * Records that cross by pointer have fixed layouts (checked below); numbers are little-endian as
 * the machine stores them, sizes and offsets in bytes. */
#ifndef KESTROVA_PLUGIN_ABI_H
#define KESTROVA_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KESTROVA_ABI_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define KESTROVA_ABI_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* ---- Type codes (returned by KestrovaPluginGetType) ---- */
enum {
  KESTROVA_PLUGIN_FILTER = 0,                 /* signal filter: KestrovaPluginProcessSignal */
  KESTROVA_PLUGIN_PROCESS = 1,                /* signal process: KestrovaPluginProcessSignal */
  KESTROVA_PLUGIN_FILE_OPEN = 2,              /* registered; no calling contract */
  KESTROVA_PLUGIN_DATA_CAPTURE = 3,           /* live data: the KestrovaPluginDataCapture exports */
  KESTROVA_PLUGIN_FILTER_2 = 4,               /* as 0 */
  KESTROVA_PLUGIN_PROCESS_2 = 5,              /* as 1 */
  KESTROVA_PLUGIN_LINK_MODEL_BASED = 6,       /* registered; no calling contract */
  KESTROVA_PLUGIN_CREATE_VIRTUAL_MARKERS = 7, /* registered; no calling contract */
  KESTROVA_PLUGIN_MATLAB = 9,                 /* commands of <name>.txt in the Matlab/ folder */
  KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI = 10, /* registered; no calling contract */
  KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI_2 = 12, /* registered; no calling contract */
  KESTROVA_PLUGIN_META_COMMAND = 13,          /* a ".ksm" file of the meta-command folder, never a library */
  KESTROVA_PLUGIN_ADD_MUSCLE = 200            /* registered; no calling contract */
};

/* ---- Every library ---- */

/* "KestrovaPluginGetType": the library's type code. */
typedef int32_t (*KestrovaPluginGetTypeFn)(void);

/* "KestrovaPluginGetDescription" (optional): one line describing the plug-in, or NULL. The
 * program reads at most KESTROVA_PLUGIN_DESCRIPTION_SIZE - 1 characters of it. */
#define KESTROVA_PLUGIN_DESCRIPTION_SIZE 1024
typedef const char* (*KestrovaPluginGetDescriptionFn)(void);

/* "KestrovaPluginGetParameters" (optional): the parameters the plug-in's command declares. The
 * program passes a zeroed table of capacity entries (at most KESTROVA_PLUGIN_MAX_PARAMETERS);
 * the library fills the first entries and returns how many it filled. */
#define KESTROVA_PLUGIN_MAX_PARAMETERS 256
#define KESTROVA_PLUGIN_PARAMETER_NAME_SIZE 64
#define KESTROVA_PLUGIN_PARAMETER_VALUE_SIZE 256
enum {
  KESTROVA_PLUGIN_PARAMETER_INTEGER = 0,
  KESTROVA_PLUGIN_PARAMETER_REAL = 1,
  KESTROVA_PLUGIN_PARAMETER_TEXT = 2,
  KESTROVA_PLUGIN_PARAMETER_SWITCH = 3
};
typedef struct KestrovaPluginParameter {
  char name[KESTROVA_PLUGIN_PARAMETER_NAME_SIZE];           /* the script name, e.g. "GAIN" */
  char defaultValue[KESTROVA_PLUGIN_PARAMETER_VALUE_SIZE];  /* its default value as text */
  int32_t type;                                             /* KESTROVA_PLUGIN_PARAMETER_* */
  int32_t optional;                                         /* non-zero: may stay at its default */
} KestrovaPluginParameter;
typedef int32_t (*KestrovaPluginGetParametersFn)(KestrovaPluginParameter* table, int32_t capacity);

/* ---- Types 0, 1, 4 and 5: one signal at a time ---- */

/* A parameter of the running command: its script name and value as text. */
typedef struct KestrovaPluginNamedValue {
  const char* name;
  const char* value;
} KestrovaPluginNamedValue;

/* One signal of one motion file. input holds frames x components floats, frame-major
 * (component c of frame f at f * components + c); -999999 marks a missing sample. output has the
 * same shape and starts as a copy of input; the library writes its result there. */
typedef struct KestrovaPluginSignal {
  const char* file;       /* the motion file's path */
  const char* type;       /* "TARGET", "ANALOG", ... */
  const char* folder;     /* "ORIGINAL", "PROCESSED" or the folder's name */
  const char* name;       /* the signal's name */
  int32_t frames;
  int32_t components;
  float rate;             /* samples per second */
  int32_t reserved;
  const float* input;
  float* output;
} KestrovaPluginSignal;

/* "KestrovaPluginProcessSignal": processes one signal; returns non-zero on success. On failure
 * the library may write a reason of at most messageSize - 1 characters into message. */
typedef int32_t (*KestrovaPluginProcessSignalFn)(const KestrovaPluginNamedValue* parameters, int32_t parameterCount,
                                                 KestrovaPluginSignal* signal, char* message, int32_t messageSize);

/* ---- Type 3: data capture ---- */

#define KESTROVA_PLUGIN_RECORD_NAME_SIZE 1024
#define KESTROVA_PLUGIN_MAX_FORCE_PLATFORMS 255

/* One live sample of a marker. The first word is unused (it keeps the documented offsets). */
typedef struct KestrovaTargetDataV2 {
  uint32_t reserved;
  uint8_t valid;        /* non-zero: the sample holds data */
  uint8_t padding[3];
  float rate;           /* samples per second of the source, -1 when unknown */
  int32_t uniqueId;     /* -1 when none */
  float timestamp;      /* seconds, -1 when none */
  char name[KESTROVA_PLUGIN_RECORD_NAME_SIZE]; /* at most 1023 characters, NUL-terminated */
  float x, y, z;
  float residual;       /* -1 when unknown */
} KestrovaTargetDataV2;

/* One live sample of an analog channel. */
typedef struct KestrovaAnalogDataV2 {
  uint32_t reserved;
  uint8_t valid;
  uint8_t padding[3];
  float rate;
  int32_t uniqueId;
  float timestamp;
  char name[KESTROVA_PLUGIN_RECORD_NAME_SIZE];
  float value;
} KestrovaAnalogDataV2;

/* A frame of records: the program's room (capacity records at records) and how many the library
 * wrote (count, at most capacity). */
typedef struct KestrovaTargetFrameV2 {
  KestrovaTargetDataV2* records;
  int32_t capacity;
  int32_t count;
} KestrovaTargetFrameV2;
typedef struct KestrovaAnalogFrameV2 {
  KestrovaAnalogDataV2* records;
  int32_t capacity;
  int32_t count;
} KestrovaAnalogFrameV2;

/* What the library tells of the frame it wrote. */
typedef struct KestrovaFrameInfo {
  int32_t frameNumber;  /* the source's frame number, -1 when none */
  float timestamp;      /* seconds, -1 when none */
  float rate;           /* frames per second, -1 when unknown */
  int32_t reserved;
} KestrovaFrameInfo;

/* A force platform's parameters: type, analog channels (1-based, 0 none), channel scales, origin
 * (metres, platform axes), corners (metres, laboratory), the 12 x 12 calibration matrix (row-major),
 * the zero range (1-based frames, 0 0 none) and the zero offsets. */
typedef struct KestrovaForceItemParameters {
  int16_t type;
  int16_t channels[12];
  int16_t padding;
  float channelScales[12];
  float origin[3];
  float corners[4][3];
  float calMatrix[144];
  int16_t zeroRange[2];
  float zeroOffsets[12];
} KestrovaForceItemParameters;

/* The data-capture exports, each looked up by the name in quotes. */
typedef void (*KestrovaPluginDataCaptureStartStreamingFn)(void);   /* "KestrovaPluginDataCaptureStartStreaming" */
typedef void (*KestrovaPluginDataCaptureStopStreamingFn)(void);    /* "KestrovaPluginDataCaptureStopStreaming" */
typedef void (*KestrovaPluginDataCaptureDisconnectFn)(void);       /* "KestrovaPluginDataCaptureDisconnect" */
typedef void (*KestrovaPluginDataCaptureConfigureFn)(void);        /* "KestrovaPluginDataCaptureConfigure" */
typedef void (*KestrovaPluginDataCaptureC3DFileFn)(void);          /* "KestrovaPluginDataCaptureC3DFile" */
typedef void (*KestrovaPluginDataCaptureSetUnitsFn)(float units);  /* "KestrovaPluginDataCaptureSetUnits" */
typedef void (*KestrovaPluginDataCaptureSetFPSFn)(float framesPerSecond); /* "KestrovaPluginDataCaptureSetFPS" */
typedef float (*KestrovaPluginDataCaptureGetUnitConversionToMetersFn)(void);
/* "KestrovaPluginDataCaptureGetUnitConversionToMeters": the factor from the library's units to metres. */
typedef float (*KestrovaPluginDataCaptureGetFPSFn)(void);          /* "KestrovaPluginDataCaptureGetFPS" */
/* "KestrovaPluginDataCaptureGetFrameV2": writes the next marker frame; zero when the stream failed. */
typedef int32_t (*KestrovaPluginDataCaptureGetFrameV2Fn)(KestrovaTargetFrameV2* frame, KestrovaFrameInfo* info);
/* "KestrovaPluginDataCaptureGetAnalogFrameV2": writes the analog frame of the last marker frame. */
typedef int32_t (*KestrovaPluginDataCaptureGetAnalogFrameV2Fn)(KestrovaAnalogFrameV2* frame);
/* "KestrovaPluginDataCaptureGetForceParameters": writes at most 255 records from first on and their
 * count; non-zero when the parameters changed since the last call. */
typedef int32_t (*KestrovaPluginDataCaptureGetForceParametersFn)(KestrovaForceItemParameters* first, int32_t* count);
/* "KestrovaPluginFileImportMain": its presence shows the capture button; it is not called. */
typedef int32_t (*KestrovaPluginFileImportMainFn)(void);

KESTROVA_ABI_ASSERT(sizeof(KestrovaPluginParameter) == 328, "parameter entry layout");
KESTROVA_ABI_ASSERT(sizeof(KestrovaTargetDataV2) == 1060, "marker record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaTargetDataV2, valid) == 4, "marker record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaTargetDataV2, rate) == 8, "marker record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaTargetDataV2, uniqueId) == 12, "marker record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaTargetDataV2, timestamp) == 16, "marker record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaTargetDataV2, name) == 20, "marker record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaTargetDataV2, x) == 1044, "marker record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaTargetDataV2, residual) == 1056, "marker record layout");
KESTROVA_ABI_ASSERT(sizeof(KestrovaAnalogDataV2) == 1048, "analog record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaAnalogDataV2, value) == 1044, "analog record layout");
KESTROVA_ABI_ASSERT(sizeof(KestrovaForceItemParameters) == 764, "force platform record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaForceItemParameters, channelScales) == 28, "force platform record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaForceItemParameters, origin) == 76, "force platform record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaForceItemParameters, corners) == 88, "force platform record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaForceItemParameters, calMatrix) == 136, "force platform record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaForceItemParameters, zeroRange) == 712, "force platform record layout");
KESTROVA_ABI_ASSERT(offsetof(KestrovaForceItemParameters, zeroOffsets) == 716, "force platform record layout");
KESTROVA_ABI_ASSERT(sizeof(KestrovaFrameInfo) == 16, "frame information layout");

#ifdef __cplusplus
}
#endif

#undef KESTROVA_ABI_ASSERT

#endif /* KESTROVA_PLUGIN_ABI_H */

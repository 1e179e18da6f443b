// A signal-process plug-in for the tests: multiplies every present sample by GAIN. A GAIN of 0 is
// refused with a message.
#include <cstdlib>
#include <cstring>

#include "plugins/kestrova_plugin_abi.h"

extern "C" {

int32_t KestrovaPluginGetType(void) { return KESTROVA_PLUGIN_PROCESS; }

const char* KestrovaPluginGetDescription(void) { return "Multiplies each sample by GAIN."; }

int32_t KestrovaPluginGetParameters(KestrovaPluginParameter* table, int32_t capacity) {
  if (capacity < 3) return 0;
  std::strcpy(table[0].name, "gain");
  std::strcpy(table[0].defaultValue, "2");
  table[0].type = KESTROVA_PLUGIN_PARAMETER_REAL;
  table[0].optional = 1;
  std::strcpy(table[1].name, "bad name");  // skipped: not a parameter name
  table[1].type = KESTROVA_PLUGIN_PARAMETER_TEXT;
  std::strcpy(table[2].name, "GAIN");  // skipped: declared twice
  table[2].type = KESTROVA_PLUGIN_PARAMETER_REAL;
  return 3;
}

int32_t KestrovaPluginProcessSignal(const KestrovaPluginNamedValue* parameters, int32_t count,
                                    KestrovaPluginSignal* signal, char* message, int32_t messageSize) {
  double gain = 2.0;
  for (int32_t i = 0; i < count; ++i) {
    if (std::strcmp(parameters[i].name, "GAIN") == 0) gain = std::atof(parameters[i].value);
  }
  if (gain == 0.0) {
    std::strncpy(message, "GAIN must not be 0", static_cast<size_t>(messageSize) - 1);
    return 0;
  }
  const int32_t total = signal->frames * signal->components;
  for (int32_t i = 0; i < total; ++i) {
    const float sample = signal->input[i];
    signal->output[i] = sample == -999999.0f ? sample : static_cast<float>(sample * gain);
  }
  return 1;
}
}

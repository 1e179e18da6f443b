// The dialogs of the signal commands, each a Qt binding of the values struct its command fills and
// writes back: the lowpass and highpass (284, 285) and coefficient (425) filters, Interpolate (282),
// Replace (283), Shift_Frames (435), the per-signal math commands (287), Divide_Signals (329),
// Compute_Planar_Angle (381), Set_Data_To_New_Values (321), the DFT coefficients and DFT filter
// (432) and Set_Pipeline_Parameter_To_List_Of_Files (361). Each Edit... runs its dialog modally
// and, on OK, leaves the edits in the values.
#pragma once

#include "commands/signal_filter/cutoff_filters.h"
#include "commands/signal_filter/fourier_filters.h"
#include "commands/signal_filter/shift_frames.h"
#include "commands/signal_math/planar_angle.h"
#include "commands/signal_math/signal_math_base.h"
#include "commands/signal_math/two_signal_math.h"
#include "commands/signal_process/gap_filling.h"
#include "commands/signal_process/set_data_values.h"
#include "pipeline/list_commands.h"

class QWidget;

namespace kw::dialogs {

bool EditCutoffFilter(CutoffFilterDialogValues& values, QWidget* parent);
bool EditButterworthFilter(ButterworthDialogValues& values, QWidget* parent);
bool EditInterpolate(InterpolateDialogValues& values, QWidget* parent);
bool EditReplace(ReplaceDialogValues& values, QWidget* parent);
bool EditShiftFrames(ShiftFramesDialogValues& values, QWidget* parent);
bool EditSignalMath(SignalMathDialogValues& values, QWidget* parent);
bool EditDivideSignals(DivideSignalsDialogValues& values, QWidget* parent);
bool EditPlanarAngle(PlanarAngleDialogValues& values, QWidget* parent);
bool EditSetData(SetDataDialogValues& values, QWidget* parent);
bool EditDft(DftDialogValues& values, QWidget* parent);
bool EditParameterToFiles(ParameterToFilesDialogValues& values, QWidget* parent);

// Installs every dialog above into the command-dialog seam.
void InstallSignalCommandDialogs();

}  // namespace kw::dialogs

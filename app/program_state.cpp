// Start values of the program-wide state: every module resets its own. A
// module whose state is missing here would carry one run's values into the
// next start (and one test's into the next).
#include "app/program_state.h"
#include "gui/panel_values.h"
#include "gui/panels.h"
#include "gui/parameter_file.h"
#include "gui/recording.h"
#include "gui/strip_chart.h"
#include "gui/unsent_edits.h"
#include "link/link_state.h"
#include "popup/calibration_state.h"

void SetProgramStartValues()
{
    ResetLink();
    InitCalibrationState();
    ResetProgramName();
    ResetParameterFile();
    ResetStripChart();
    ResetPanelValues();
    ResetRecording();
    ForgetUnsentEdits();
}

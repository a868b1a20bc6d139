#include "interface/ControlsPanel.h"

void CorvaneInterface::UpdateControls()
{
   // The panel has no controls to bring up to date yet.
}

void CorvaneInterface::UpdateHistoryLabel()
{
   // The panel has no history label yet.
}

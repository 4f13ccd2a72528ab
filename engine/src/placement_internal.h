// Helpers shared by the files of the placement: the system variables it
// reads, the drawing view, the tooltip's delay and window, the texts of the
// tooltip, and the mouse move the tooltip relays.
#pragma once
#include <cstddef>
#include <string>

#include "cad/ads.h"
#include "win/messages.h"

namespace placement {

// System variables; false or 0 when the variable is missing or of another
// type (out untouched then).
bool ReadReal(const wchar_t* name, double& out);
bool ReadPoint(const wchar_t* name, ads_point out);
int ReadShort(const wchar_t* name);
void SetShort(const wchar_t* name, int value);
// Whether PLATFORM names the platform whose drag loses the cross cursor.
int ReadCrossCursorFlag();

// Copies at most size - 1 characters and ends the text.
void CopyText(wchar_t* to, std::size_t size, const wchar_t* from);

// The drawing view's window; null when there is none or it is gone.
HWND DrawingViewWindow();

// The tooltip's delay, and its window (created again) on the drawing view
// with the view as its one tool; never on a missing view.
void SetTipDelay(int ms);
void CreateTooltipWindow(int delay);
// The last mouse move the filter saw in the drawing view; the tooltip is
// fed from it when the cursor rests.
extern MSG LastMouseMessage;

// The tooltip's texts of the two drags (without the specification line
// when it is off): the state and the point, the state and the angle.
std::wstring PointTipText(const ads_point pt);
std::wstring AngleTipText(double relAngle);

}  // namespace placement

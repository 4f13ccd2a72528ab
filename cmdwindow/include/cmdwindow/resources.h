// The command window plug-in's texts that live with its resources.
#pragma once
#include <string>

// String 256: the notice line printed at load.
constexpr int IDS_CMDWINDOW_NOTICE = 256;
std::wstring NoticeText();

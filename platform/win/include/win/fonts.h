// The fonts that draw text in the drawing contexts (win/gdi.h).
//
// The library ships a font configuration (platform/win/fonts/fonts.conf,
// compiled into the library) and parses it into a fontconfig configuration
// of its own the first time text is measured or drawn; pango uses only that
// configuration. Neither the system's nor the user's fontconfig files nor
// FONTCONFIG_FILE are read, and only the fonts of two Debian packages are
// seen: fonts-nanum (NanumGothic, NanumGothicCoding, NanumMyeongjo) and
// fonts-liberation2 (Liberation Sans, Serif, Mono). So text measures and
// draws the same on every machine that has these packages.
//
// Face names map as on a Korean system: "MS Shell Dlg", "System", 굴림/Gulim,
// 돋움/Dotum, 맑은 고딕/Malgun Gothic -> NanumGothic; 굴림체, 돋움체, 바탕체 ->
// NanumGothicCoding; 바탕/Batang, 궁서 -> NanumMyeongjo; "MS Shell Dlg 2",
// "MS Sans Serif", Tahoma, Arial, Verdana -> Liberation Sans; "Times New
// Roman" -> Liberation Serif; "Courier New" -> Liberation Mono. Characters
// a Latin font lacks (Hangul) fall back to the Nanum font of its style; any
// other face name draws with NanumGothic.
#pragma once
#include <string>

namespace win {

// The font file that draws a face (empty when no font is found). For
// checks and diagnostics.
std::string FontFileForFace(const std::wstring& face, bool bold = false);

// True when the configuration loaded and both font packages were found.
// When they are missing, text draws with whatever remains (or not at all)
// and one warning goes to standard error.
bool FontsReady();

}  // namespace win

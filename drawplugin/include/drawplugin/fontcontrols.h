// Controls that show their text in a font of their own, set by the dialog's
// style file.
//
// CExEdit: an edit control whose font is built from a face, a height and
// style flags (weight 900 when bold). The new font is made first and only
// then handed to the control (WM_SETFONT with redraw); the font it replaces
// is deleted. A font that cannot be made leaves the control with the font
// it shows.
//
// CFontStatic: a static control that paints its own text on the button
// face colour, in its face, height, colour, style and alignment, broken at
// word boundaries, with '&' drawn as it is. When its font cannot be made it
// paints in the standard GUI font.
//
// Either control reports a font it cannot make once, on the command line
// ("Font could not be created!" with the face and height), never from
// inside painting by a message box.
#pragma once
#include <string>

#include "frame/controls.h"
#include "win/gdi.h"

constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;

// The font making shared by the two controls.
class ControlFontMaker {
 public:
  virtual ~ControlFontMaker() = default;

 protected:
  // The font of the controls' style (weight 900 when bold, character
  // precision, antialiased quality on request); null when it cannot be
  // made, which is reported once per control.
  HFONT MakeControlFont(int height, bool bold, bool italic, bool underline, bool strikeOut,
                        bool antialias, const std::wstring& face);
  virtual HFONT CreateFontFrom(const LOGFONTW& font) { return CreateFontIndirectW(&font); }

 private:
  bool failureReported_ = false;
};

class CExEdit : public CEdit, protected ControlFontMaker {
 public:
  ~CExEdit() override;

  void SetStyle(int italic, int bold, int underline, int antialias);
  void SetHeight(int height);
  // The font is applied with a redraw whatever `redraw` says.
  void SetFace(const std::wstring& face, BOOL redraw);
  // Makes the font and hands it to the control: the answer to WM_SETFONT,
  // or 0 when the font cannot be made (the old one stays).
  LRESULT RecreateFont();
  HFONT Font() const { return font; }

  int height = 200;
  int italic = 0;
  int bold = 0;
  int underline = 0;
  int antialias = 0;
  std::wstring face = L"Arial";

 private:
  HFONT font = nullptr;

  DECLARE_MESSAGE_MAP()
};

// Style flags of CFontStatic::SetFontStyle.
constexpr UINT kFontStaticBold = 1;
constexpr UINT kFontStaticItalic = 2;
constexpr UINT kFontStaticUnderline = 4;
constexpr UINT kFontStaticStrikeOut = 8;
constexpr UINT kFontStaticAntialias = 16;
constexpr UINT kFontStaticCentre = 32;
constexpr UINT kFontStaticLeft = 64;
constexpr UINT kFontStaticRight = 128;

class CFontStatic : public CStatic, protected ControlFontMaker {
 public:
  // Stores face, height and colour, then the flags; does not repaint.
  void SetFontStyle(const std::wstring& face, int height, COLORREF colour, UINT flags);
  // Bits 1..16 set their style flag (a clear bit leaves it, so styles add up
  // over calls); the alignment is replaced: 32 centre, else 128 right, else
  // left.
  void SetStyleFlags(UINT flags);

  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool antialias = false;
  bool alignCenter = false;
  bool alignLeft = true;
  bool alignRight = false;
  std::wstring face = L"MS Sans Serif";
  COLORREF textColour = 0;
  int height = 8;

 protected:
  void PreSubclassWindow() override;
  void OnPaint();

  DECLARE_MESSAGE_MAP()
};

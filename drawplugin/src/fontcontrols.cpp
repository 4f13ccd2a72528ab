// The edit control with a font of its own and the self-painting static.
#include "drawplugin/fontcontrols.h"

#include <string>

#include "cad/ads.h"
#include "win/controls.h"

// bold maps to FW_HEAVY, not FW_BOLD. The face is cut to LF_FACESIZE - 1 characters, and the
// zeroed struct supplies the terminator. Only the first failure of this maker object is printed.
HFONT ControlFontMaker::MakeControlFont(int height, bool bold, bool italic, bool underline,
                                        bool strikeOut, bool antialias, const std::wstring& face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = bold ? FW_HEAVY : FW_NORMAL;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
  lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  lf.lfQuality = antialias ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT font = CreateFontFrom(lf);
  if (!font && !failureReported_) {
    failureReported_ = true;
    acutPrintf(L"\nFont could not be created! (%s, %d)", face.c_str(), height);
  }
  return font;
}

// --- CExEdit ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CExEdit, CEdit)
END_MESSAGE_MAP()

CExEdit::~CExEdit() {
  // The control must not keep a font that is about to go.
  if (m_hWnd && ::IsWindow(m_hWnd) && font) ::SendMessageW(m_hWnd, WM_SETFONT, 0, FALSE);
  if (font) DeleteObject(font);
}

// Nonzero arguments switch a style on. Every setter rebuilds the font at once.
void CExEdit::SetStyle(int italicFlag, int boldFlag, int underlineFlag, int antialiasFlag) {
  italic = italicFlag;
  bold = boldFlag;
  underline = underlineFlag;
  antialias = antialiasFlag;
  RecreateFont();
}

void CExEdit::SetHeight(int newHeight) {
  height = newHeight;
  RecreateFont();
}

void CExEdit::SetFace(const std::wstring& newFace, BOOL) {
  face = newFace;
  RecreateFont();
}

// The control gets the new font before the old one is deleted, so it never points at a deleted
// font. If creation fails, the current font stays and 0 is returned. Without a window the font is
// only stored.
LRESULT CExEdit::RecreateFont() {
  HFONT made =
      MakeControlFont(height, bold != 0, italic != 0, underline != 0, false, antialias != 0, face);
  if (!made) return 0;
  HFONT old = font;
  font = made;
  LRESULT result = 0;
  if (m_hWnd) result = ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  if (old) DeleteObject(old);
  return result;
}

// --- CFontStatic -----------------------------------------------------------------

void CFontStatic::SetFontStyle(const std::wstring& newFace, int newHeight, COLORREF colour,
                               UINT flags) {
  face = newFace;
  height = newHeight;
  textColour = colour;
  SetStyleFlags(flags);
}

void CFontStatic::SetStyleFlags(UINT flags) {
  // Style bits only switch on here, so an absent flag leaves an earlier bold, italic and so on in
  // place.
  if (flags & kFontStaticBold) bold = true;
  if (flags & kFontStaticItalic) italic = true;
  if (flags & kFontStaticUnderline) underline = true;
  if (flags & kFontStaticStrikeOut) strikeOut = true;
  if (flags & kFontStaticAntialias) antialias = true;
  // Alignment is recomputed on every call: centre wins over right, and left applies when neither
  // is given.
  alignCenter = (flags & kFontStaticCentre) != 0;
  alignRight = !alignCenter && (flags & kFontStaticRight) != 0;
  alignLeft = !alignCenter && !alignRight;
}

BEGIN_MESSAGE_MAP(CFontStatic, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CFontStatic::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

void CFontStatic::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) return;
  // Sized for the text plus terminator, then cut to the number of characters actually copied.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetTextColor(dc, textColour);
  SetBkMode(dc, TRANSPARENT);

  // A font is made and deleted on every paint, and when it cannot be made the stock GUI font is
  // drawn with instead.
  HFONT font = MakeControlFont(height, bold, italic, underline, strikeOut, antialias, face);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  const UINT align = alignCenter ? DT_CENTER : alignRight ? DT_RIGHT : DT_LEFT;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client,
            DT_WORDBREAK | DT_NOPREFIX | align);
  // The previous object is selected back before the font is deleted, since a font still selected
  // into the DC must not be deleted.
  SelectObject(dc, old);
  if (font) DeleteObject(font);
  ::EndPaint(m_hWnd, &ps);
}

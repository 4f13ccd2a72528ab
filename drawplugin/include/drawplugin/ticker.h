// The ticker: a static control that scrolls one line of marked-up text
// (drawplugin/tickermarkup.h) sideways on a black band.
//
// SetTickerText renders the mark-up into an off-screen strip, each segment
// measured in its own font; Start runs timer 1, which moves the strip by 2
// pixels every `interval` ms and wraps it round. The left button drags the
// text (the timer waits until the button is released, and the text then
// runs the way it was dragged); the right button pauses and resumes.
//
// Two modes: with linkOnDoubleClick the text runs vertically centred in the
// whole control and a double click opens the link; without it the text
// runs in the upper half, the lower half is a picture area, and a click on
// the picture opens the link. A link opens only when it is an absolute http
// or https address without control characters; any other is reported on
// the command line and not opened.
//
// The band is painted black on every erase and the strip is drawn at its
// place on every paint and tick. An empty text draws nothing.
#pragma once
#include <string>

#include "frame/controls.h"
#include "win/gdi.h"

class CTicker : public CStatic {
 public:
  CTicker() = default;
  ~CTicker() override;

  // Keeps the mark-up and renders a new strip; the position stays.
  void SetTickerText(const std::wstring& text);
  // First start: the text enters from the right edge. Runs timer 1.
  UINT_PTR Start();
  void Stop();
  // Copies the strip into dc at the current position.
  void DrawTextStrip(HDC dc);
  // Kills the timer, then destroys the window.
  BOOL DestroyWindow() override;

  bool linkOnDoubleClick = false;
  bool timerOn = false;
  int interval = 100;
  std::wstring link;
  int leftwards = 1;
  int grabOffset = 0;
  int downX = 0;
  bool dragging = false;
  bool firstStart = true;
  int pos = -1;
  HDC textDC = nullptr;
  HBITMAP textBitmap = nullptr;
  int textWidth = 0;
  int textHeight = 0;
  HDC pictureDC = nullptr;
  HBITMAP pictureBitmap = nullptr;
  int pictureWidth = 0;
  int pictureHeight = 0;
  std::wstring markup;

 protected:
  void PreSubclassWindow() override;
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(HDC dc);
  void OnPaint();
  void OnDestroy();

 private:
  struct Band {
    int width;   // client width
    int height;  // the text band's height
    int top;     // the strip's top inside the band
  };
  Band TextBand() const;
  RECT PictureRect() const;
  void DeleteStrip();
  void DeletePicture();
  // Blackens the strip's rows of the band and draws the strip again.
  void RedrawBand();
  void OpenLink();
  // The framework's default handling of the message being handled.
  LRESULT Default();

  HGDIOBJ textOldBitmap = nullptr;
  HGDIOBJ pictureOldBitmap = nullptr;

  DECLARE_MESSAGE_MAP()
};

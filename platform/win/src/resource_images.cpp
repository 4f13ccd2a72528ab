// Bitmaps and icons from module resources, and the system icons.
#include <map>

#include "win/bmp.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/sinks.h"

namespace {

// The system icons: a coloured disc with a sign, made once.
HICON SystemIcon(LPCWSTR name) {
  // Each icon is made once per id and kept until the process ends; the key is the name pointer's
  // value, which for these integer ids is the id itself.
  static std::map<UINT_PTR, HICON> made;
  UINT_PTR id = reinterpret_cast<UINT_PTR>(name);
  auto it = made.find(id);
  if (it != made.end()) return it->second;
  // Blue is the default colour, shared by the information and question icons, which differ only in
  // their sign; the application icon is a plain grey disc.
  COLORREF colour = RGB(0, 90, 200);
  const wchar_t* sign = L"i";
  if (name == IDI_ERROR) colour = RGB(200, 30, 30), sign = L"x";
  if (name == IDI_WARNING) colour = RGB(230, 180, 0), sign = L"!";
  if (name == IDI_QUESTION) sign = L"?";
  if (name == IDI_APPLICATION) colour = RGB(128, 128, 128), sign = L"";
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, 32, 32);
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HDC mdc = CreateCompatibleDC(screen);
  HGDIOBJ oldImage = SelectObject(dc, image);
  HGDIOBJ oldMask = SelectObject(mdc, mask);
  RECT all{0, 0, 32, 32};
  // The image starts black and the mask white, and white mask bits leave the screen unchanged; the
  // disc is then painted in colour on the image and in black on the mask, so only the disc shows.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(mdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HBRUSH disc = CreateSolidBrush(colour);
  HGDIOBJ oldBrush = SelectObject(dc, disc);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, 2, 2, 31, 31);
  SelectObject(mdc, GetStockObject(BLACK_BRUSH));
  SelectObject(mdc, GetStockObject(NULL_PEN));
  Ellipse(mdc, 2, 2, 31, 31);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT r = all;
  DrawTextW(dc, sign, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Every object is selected back out before its DC is deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldImage);
  SelectObject(mdc, oldMask);
  DeleteObject(disc);
  DeleteDC(dc);
  DeleteDC(mdc);
  ReleaseDC(nullptr, screen);
  // CreateIconIndirect makes its own copies of the bitmaps, so the originals are deleted right
  // after.
  ICONINFO info{TRUE, 16, 16, mask, image};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(image);
  DeleteObject(mask);
  made[id] = icon;
  return icon;
}

void Refused(HINSTANCE module, LPCWSTR name, const char* kind, const std::string& why) {
  // The word is "bitmap" when kind starts with 'b' and "icon" otherwise; `module` is not used.
  win::CommandLineWrite(L"\n; The " + std::wstring(kind[0] == 'b' ? L"bitmap" : L"icon") + L" resource " +
                        win::ResourceKey(name).Text() + L" cannot be read: " +
                        std::wstring(why.begin(), why.end()) + L".\n");
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  // Each call decodes the BMP bytes into a new bitmap. A missing resource returns null silently,
  // while one that fails to decode is reported.
  const std::vector<BYTE>* bytes = win::FindBitmapResource(module, name);
  if (!bytes) return nullptr;
  std::string why;
  HBITMAP bmp = win::CreateBitmapFromBmp(bytes->data(), bytes->size(), &why);
  if (!bmp) Refused(module, name, "bitmap", why);
  return bmp;
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  if (!name) return nullptr;
  // Only a null module gets the system icons, and only for these five ids.
  if (!module) {
    for (LPCWSTR k : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION})
      if (k == name) return SystemIcon(name);
  }
  const std::vector<BYTE>* bytes = win::FindIconResource(module, name);
  if (!bytes) return nullptr;
  // Icons from resources are shared: the same handle for the same resource.
  static std::map<std::pair<HINSTANCE, std::wstring>, HICON> loaded;
  auto key = std::make_pair(win::ResolveModule(module), win::ResourceKey(name).Text());
  auto it = loaded.find(key);
  if (it != loaded.end()) return it->second;
  std::string why;
  HICON icon = win::CreateIconFromIco(bytes->data(), bytes->size(), 32, 32, &why);
  if (!icon) {
    Refused(module, name, "icon", why);
    return nullptr;
  }
  loaded[key] = icon;
  return icon;
}

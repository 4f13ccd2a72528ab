// Image lists: images of one size kept as bitmaps, drawn with their mask
// or their transparent colour.
#include <memory>
#include <vector>

#include "win/commctrl.h"
#include "win/gdi.h"

// Keeps every image list in a process-wide registry of owned WinImageListTag objects, so each
// HIMAGELIST is the address of one entry and is checked by a linear search before any use. Adding
// cuts a source strip into cx-wide bitmaps, one per Image, each with an optional monochrome mask
// or a transparent key colour. Drawing chooses per image between mask blending, colour-keyed
// TransparentBlt and a plain copy, depending on ILC_MASK, the background colour and the draw
// style. Each Image owns its bitmaps until Free deletes them.
struct WinImageListTag {
  struct Image {
    HBITMAP colour = nullptr;
    HBITMAP mask = nullptr;        // white: transparent (its colour pixels are black)
    COLORREF transparent = CLR_NONE;  // or pixels of this colour are transparent
  };
  // Size of every image, fixed at creation and always within 1..1024.
  int cx = 0, cy = 0;
  // Only ILC_MASK is ever tested in this file.
  UINT flags = 0;
  // CLR_NONE means no background fill, and it also lets ILC_MASK lists draw transparently without
  // ILD_TRANSPARENT.
  COLORREF bk = CLR_NONE;
  // The vector position is the image index; erasing one shifts every later index down by one.
  std::vector<Image> images;
};

namespace {

// Deletes whichever bitmaps exist, then resets the Image to defaults, so a second Free on the same
// Image deletes nothing.
void Free(WinImageListTag::Image& im) {
  if (im.colour) DeleteObject(im.colour);
  if (im.mask) DeleteObject(im.mask);
  im = {};
}

// A function-local static created on first use; the unique_ptr keeps each list at a fixed address
// while the vector grows, which is what lets the raw pointer serve as a lasting handle.
std::vector<std::unique_ptr<WinImageListTag>>& Lists() {
  static std::vector<std::unique_ptr<WinImageListTag>> lists;
  return lists;
}

// A destroyed or unknown handle is never found, so callers return early instead of dereferencing
// it.
bool Valid(HIMAGELIST list) {
  for (auto& l : Lists())
    if (l.get() == list) return true;
  return false;
}

// Copies a cx x cy piece of a bitmap into a new bitmap of the same kind.
HBITMAP Piece(HBITMAP from, int x, int cx, int cy, bool mono) {
  // The screen DC only supplies a compatible format; mono makes a 1-bit bitmap so masks stay
  // monochrome, and the old selections are restored before the DCs are deleted.
  HDC screen = GetDC(nullptr);
  HDC src = CreateCompatibleDC(screen);
  HDC dst = CreateCompatibleDC(screen);
  HBITMAP out = mono ? CreateBitmap(cx, cy, 1, 1, nullptr) : CreateCompatibleBitmap(screen, cx, cy);
  HGDIOBJ a = SelectObject(src, from);
  HGDIOBJ b = SelectObject(dst, out);
  BitBlt(dst, 0, 0, cx, cy, src, x, 0, SRCCOPY);
  SelectObject(src, a);
  SelectObject(dst, b);
  DeleteDC(src);
  DeleteDC(dst);
  ReleaseDC(nullptr, screen);
  return out;
}

// Returns 0 and leaves height untouched when GetObjectW fails, which ImageList_Add then treats as
// no images.
int Width(HBITMAP b, int* height) {
  BITMAP bm{};
  if (!GetObjectW(b, sizeof bm, &bm)) return 0;
  if (height) *height = bm.bmHeight;
  return bm.bmWidth;
}

}  // namespace

// Sizes outside 1..1024 give null; the two trailing counts are ignored because the vector grows as
// needed.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024) return nullptr;
  auto l = std::make_unique<WinImageListTag>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  Lists().push_back(std::move(l));
  return Lists().back().get();
}

// Each image's bitmaps are freed first, since erasing the unique_ptr deletes only the struct, not
// the GDI objects.
BOOL ImageList_Destroy(HIMAGELIST list) {
  auto& all = Lists();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->get() != list) continue;
    for (auto& im : (*it)->images) Free(im);
    all.erase(it);
    return TRUE;
  }
  return FALSE;
}

// Returns the index of the first new image, for example 3 when a list of 3 gets a strip, or -1
// when nothing is added.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  if (!Valid(list) || !image) return -1;
  int h = 0;
  int w = Width(image, &h);
  // Only whole images count: a 40-wide strip with cx 16 gives 2 images and drops the last 8
  // columns.
  int n = w / list->cx;
  if (n <= 0) return -1;
  int first = static_cast<int>(list->images.size());
  for (int i = 0; i < n; ++i) {
    WinImageListTag::Image im;
    im.colour = Piece(image, i * list->cx, list->cx, list->cy, false);
    // The mask argument is ignored unless the list was created with ILC_MASK.
    if (mask && (list->flags & ILC_MASK)) {
      im.mask = Piece(mask, i * list->cx, list->cx, list->cy, true);
      // The colour pixels under the mask's white are made black, so the
      // image ORs onto what the mask kept.
      HDC screen = GetDC(nullptr);
      HDC c = CreateCompatibleDC(screen), m = CreateCompatibleDC(screen);
      HGDIOBJ a = SelectObject(c, im.colour), b = SelectObject(m, im.mask);
      BitBlt(c, 0, 0, list->cx, list->cy, m, 0, 0, 0x00220326);  // DSna
      SelectObject(c, a);
      SelectObject(m, b);
      DeleteDC(c);
      DeleteDC(m);
      ReleaseDC(nullptr, screen);
    }
    list->images.push_back(im);
  }
  return first;
}

// Images are added without a mask bitmap; the key colour is recorded only on ILC_MASK lists, which
// makes Draw use TransparentBlt for them.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  int first = ImageList_Add(list, image, nullptr);
  if (first < 0) return -1;
  if (list->flags & ILC_MASK)
    for (std::size_t i = static_cast<std::size_t>(first); i < list->images.size(); ++i) list->images[i].transparent = maskColor;
  return first;
}

// Index -1 appends, any other valid index replaces that image; -1 is returned for a bad handle,
// icon or index.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  if (!Valid(list) || !icon) return -1;
  if (index < -1 || index >= static_cast<int>(list->images.size())) return -1;
  // Filling with the key before drawing the icon leaves the key colour wherever the icon paints
  // nothing, and Draw treats those pixels as transparent.
  const COLORREF key = RGB(255, 0, 254);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  WinImageListTag::Image im;
  im.colour = CreateCompatibleBitmap(screen, list->cx, list->cy);
  im.transparent = key;
  HGDIOBJ old = SelectObject(dc, im.colour);
  RECT all{0, 0, list->cx, list->cy};
  FillSolidRect(dc, &all, key);
  DrawIconEx(dc, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  if (index == -1) {
    list->images.push_back(im);
    return static_cast<int>(list->images.size()) - 1;
  }
  // The old bitmaps are freed before being overwritten so they are not leaked.
  Free(list->images[static_cast<std::size_t>(index)]);
  list->images[static_cast<std::size_t>(index)] = im;
  return index;
}

// Index -1 removes and frees every image.
BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if (!Valid(list)) return FALSE;
  if (index == -1) {
    for (auto& im : list->images) Free(im);
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  Free(list->images[static_cast<std::size_t>(index)]);
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return Valid(list) ? static_cast<int>(list->images.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!Valid(list)) return FALSE;
  if (cx) *cx = list->cx;
  if (cy) *cy = list->cy;
  return TRUE;
}

// Returns the previous colour, and CLR_NONE for an invalid handle as well.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  if (!Valid(list)) return CLR_NONE;
  COLORREF old = list->bk;
  list->bk = color;
  return old;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  if (!Valid(list) || index < 0 || index >= static_cast<int>(list->images.size()) || !dc) return FALSE;
  const auto& im = list->images[static_cast<std::size_t>(index)];
  HDC mem = CreateCompatibleDC(dc);
  // For example, an ILC_MASK list with bk set draws opaque unless ILD_TRANSPARENT is given; a list
  // without ILC_MASK is never transparent.
  bool transparent = (list->flags & ILC_MASK) && (list->bk == CLR_NONE || (style & ILD_TRANSPARENT));
  if (!transparent && list->bk != CLR_NONE) {
    RECT r{x, y, x + list->cx, y + list->cy};
    FillSolidRect(dc, &r, list->bk);
  }
  HGDIOBJ old = SelectObject(mem, im.colour);
  if (transparent && im.mask) {
    HDC m = CreateCompatibleDC(dc);
    HGDIOBJ om = SelectObject(m, im.mask);
    // The AND blackens the destination where the mask is black and keeps it where white; the OR
    // then adds the colour pixels, which are black under the white, so only the image's shape is
    // painted.
    BitBlt(dc, x, y, list->cx, list->cy, m, 0, 0, SRCAND);
    BitBlt(dc, x, y, list->cx, list->cy, mem, 0, 0, SRCPAINT);
    SelectObject(m, om);
    DeleteDC(m);
  } else if (transparent && im.transparent != CLR_NONE) {
    // Pixels matching the image's key colour are skipped; images with neither mask nor key fall
    // through to the plain copy.
    TransparentBlt(dc, x, y, list->cx, list->cy, mem, 0, 0, list->cx, list->cy, im.transparent);
  } else {
    BitBlt(dc, x, y, list->cx, list->cy, mem, 0, 0, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  return TRUE;
}

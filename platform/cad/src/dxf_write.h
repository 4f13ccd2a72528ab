// How a DXF save spreads its work over threads. Private to the library.
//
// The entity lists of a drawing (the model and paper spaces and each
// block) are most of its file. A list longer than one chunk is formatted by
// worker threads a chunk at a time, each chunk into a buffer of its own,
// and the buffers go to the file strictly in the list's order, so the text
// is the same byte for byte however the work was split. The model extents
// of the header are found over the same chunks. A drawing whose lists all
// fit one chunk is written on the calling thread alone.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

#include "db_model.h"
#include "extents.h"

namespace cad {

struct DxfSplit {
  std::size_t chunk = 1024;  // entity list positions per chunk (at least 1)
  int workers = 0;           // worker threads; 0: all on the calling thread
  // What a save uses: a worker for each processor but one, at most 8.
  static DxfSplit Default();
};

// Where the text goes, a buffer at a time; false when it could not take it
// (with errno set).
using DxfSink = std::function<bool(std::string_view)>;

// Writes the DXF text of a drawing to sink, formatted as split says. False
// once the sink refused a buffer: it is handed nothing more.
bool WriteDxf(const DbImpl& db, const DxfSplit& split, const DxfSink& sink);
// The model extents the header of that text carries.
ExtentsBox DxfExtents(const DbImpl& db, const DxfSplit& split);

}  // namespace cad

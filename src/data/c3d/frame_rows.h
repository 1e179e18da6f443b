// The frame-number rows every motion file carries, whether read from a C3D file or built in
// memory by a reader of another format.
#pragma once

class C3DFile;
class CDataTable;

namespace c3d {

// FRAMES (1 ... N), TIME ((i - 1) / r) and ANALOGTIME (k / (s r) + (i - 1) / r at (i - 1) s + k)
// of the file's N frames, r its point rate and s its analog samples per frame (at least 1):
// unprocessed rows without a folder; a row the table holds already stays as it is.
void AddFrameRows(C3DFile& file, CDataTable& table);

}  // namespace c3d

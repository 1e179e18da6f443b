// The KINETIC_KINEMATIC rows a pass writes for many segments, found or made in one go.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CRow;
class ZIdCapDataFile;

namespace kw::models {

// The file's processed KINETIC_KINEMATIC rows of every segment (folder) and quantity (name), found,
// or made with the file's point rate and the samples `shape` gives them (it is told the quantity's
// index) and added to the table in one merge: a pass over many segments does not insert its rows
// one by one into the table's sorted list. The file must have a data table. `shape` may run on
// several threads at once, each call for a row of its own. `room` gives, for each quantity, the
// samples a frame its new rows will hold: their storage is reserved for all of them together here,
// on the calling thread, its pages mapped at once on the cores there are, before `shape` runs (the
// rows a pass then fills on its threads fault neither page by page nor in each thread's own heap).
class SegmentSignalRows {
 public:
  using Shape = void (*)(CRow& row, size_t quantity, size_t frames);
  SegmentSignalRows(ZIdCapDataFile& file, const std::vector<std::string>& segments, const std::vector<const char*>& quantities,
              Shape shape, const std::vector<size_t>& room = {});
  CRow* At(size_t segment, size_t quantity) const { return rows_[segment * quantities_ + quantity]; }
  // Whether the row was made here (its samples are what `shape` gave it) rather than found.
  bool Made(size_t segment, size_t quantity) const { return made_[segment * quantities_ + quantity] != 0; }
  // Whether every row is there and belongs to one segment and quantity alone (segments of one name
  // share their rows): the segments' passes may then write their rows at once.
  bool Separate() const;

 private:
  size_t quantities_;
  std::vector<CRow*> rows_;
  std::vector<char> made_;
};

}  // namespace kw::models

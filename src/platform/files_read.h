// The one place the program opens a file to read it: every file read for the work (trials and
// their companion files, templates, scripts, imported texts and parameter files, workspaces and
// their indexes, library workspaces) is opened here and so noted, and no output of a command or a
// window replaces a file noted (pipeline/output_paths.h asks FileReadAt).
//
// Opens that are not reads of an input (a look at a file's first bytes to tell its kind, a
// temporary of the safe write read back, the system's tables under /proc) open the file
// themselves; scripts/read-registry-check lists where, each with its reason.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kw::platform {

// What is read for the work is a file: each opener refuses a FIFO or socket (errno ENXIO) without
// waiting for a program to write it.
// The file opened for reading (binary unless mode says otherwise); noted when it opened.
std::ifstream OpenInputFile(const std::filesystem::path& path, std::ios::openmode mode = std::ios::binary);
// A descriptor opened read-only (O_RDONLY | O_CLOEXEC | flags); -1 with errno when it did not open.
int OpenInputDescriptor(const std::string& path, int flags = 0);
// A stdio stream opened "rb"; null with errno when it did not open.
std::FILE* OpenInputStream(const std::string& path);
// A file read through a library that opens it by name itself: noted when it exists.
void NoteFileRead(const std::string& path);

// While it lives, the files this thread opens for reading are noted as of that kind (a model
// template, a pattern file): a writer of files of the kind may write one back
// (kw::pipeline::ScopedSameKindWriteBack). Files read meanwhile by no reader of the kind (a
// trial opened) are noted so as well.
class ScopedReadKind {
 public:
  explicit ScopedReadKind(std::string kind);
  ~ScopedReadKind();
  ScopedReadKind(const ScopedReadKind&) = delete;
  ScopedReadKind& operator=(const ScopedReadKind&) = delete;

 private:
  friend class ReadKindAccess;
  std::string kind_;
  ScopedReadKind* previous_ = nullptr;
};

// The kinds the file at path was read as (the same file on disk or the same absolute path; an
// empty kind for a read under no ScopedReadKind), each once; empty when it was not read.
std::vector<std::string> FileReadKinds(const std::string& path);

// The file noted as read that a write of path would replace, as it was named when read (absolute):
// the same file on disk (device and inode), or the same absolute path once links are followed
// (a file replaced since it was read); empty when none. writtenBack, when given, is the name a
// write-back writes (kw::core::ScopedWriteBack): a file read under that name alone is its own and
// passed over; one read under another name too (a link or hard link there reaching it) is not.
std::string FileReadAt(const std::string& path, const std::string& writtenBack = {});

// The name a path gives a file, as one text: absolute, its folder with links and ".." resolved,
// its own name as written (a link there is not followed). Two paths of one name are one name of
// the file; a link to a file is another name of it.
std::string FileNameOf(const std::string& path);
// Why a write of path would drop what another program or run saved there after the program read
// it: "it was changed on disk since the program read it" when the file now at path is not the one
// last read there (another file put in its place, or its size or modification time changed);
// empty when it is as read, or was not read, or is not there.
std::string ChangedSinceRead(const std::string& path);
// The file at path was just written whole by this program (a write-back): it is what the program
// now knows of the file, so that a later write-back does not take it for another's change.
void NoteFileWrittenBack(const std::string& path);

// Forgets the file at path (by its name or as the same file on disk): a temporary of a safe write
// read back to check it, which is about to become the file it replaces.
void ForgetFileRead(const std::string& path);
// Every file noted, in the order first read.
std::vector<std::string> FilesRead();
// Forgets every file noted: the user closed all files (File > New).
void ForgetFilesRead();

}  // namespace kw::platform

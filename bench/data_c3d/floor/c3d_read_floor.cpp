// The floor of a C3D read in a fresh process: the file read into memory given the large pages the
// reader asks for (an anonymous mapping of the file's size, advised for large pages and populated,
// then read() into it), and nothing else. With --peak it prints "peak_kb N" on its standard output.
// Exit status 0 when the whole file was read.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../peak_memory.h"

int main(int argc, char** argv) {
  const bool peak = argc == 3 && std::strcmp(argv[2], "--peak") == 0;
  if (argc != 2 && !peak) {
    std::fprintf(stderr, "usage: %s file [--peak]\n", argv[0]);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return 1;
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  constexpr std::size_t kLargePage = 2u << 20;
  const std::size_t mapped = (size + 2 * kLargePage - 1) & ~(kLargePage - 1);
  void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return 1;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(map) + kLargePage - 1) & ~(kLargePage - 1);
  auto* bytes = reinterpret_cast<uint8_t*>(first);
  const std::size_t region = (size + kLargePage - 1) & ~(kLargePage - 1);
  ::madvise(bytes, region, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(bytes, region, MADV_POPULATE_WRITE);
#endif
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes + got, size - got);
    if (n <= 0) return 1;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (peak) kw::bench::PrintPeakMemory();
  return 0;
}

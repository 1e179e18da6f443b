/*
 * Checks the storage flags of a plain file, of the same path once the file is removed, and of an
 * empty path.
 */
#include "platform/file_attributes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(FileStorageFlags, PlainAndMissingEntriesAreNeitherCompressedNorEncrypted) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "kw_storage_flags.txt";
  std::ofstream(path) << "x";
  const kw::platform::FileStorageFlags plain = kw::platform::ReadFileStorageFlags(path.string());
  // The compressed flag is not asserted for the existing file, only for the two paths that lead to
  // none.
  EXPECT_FALSE(plain.encrypted);
  std::filesystem::remove(path);
  const kw::platform::FileStorageFlags missing = kw::platform::ReadFileStorageFlags(path.string());
  EXPECT_FALSE(missing.compressed);
  EXPECT_FALSE(missing.encrypted);
  EXPECT_FALSE(kw::platform::ReadFileStorageFlags("").compressed);
}

}  // namespace

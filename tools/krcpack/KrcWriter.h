#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Packs a folder into a resource archive ".krc": the folder's files and
// subfolders become the archive's root entries, stored plain. All integers
// are 32-bit little-endian.
namespace krc
{
// The archive bytes, or false with a reason in error (a name longer than 511
// bytes, two names equal but for letter case, an archive past 4 GiB, a file
// that cannot be read).
bool buildArchive(const std::filesystem::path& folder, std::vector<std::uint8_t>& archive, std::string& error);

bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archiveFile, std::string& error);
} // namespace krc

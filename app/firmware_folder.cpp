/*
 * Finds the firmware folder and reports what its catalogue lists. FirmwareFolderCandidates gives
 * the places to look, and FindFirmwareFolder takes the first of them that holds a readable
 * catalogue. DescribeFirmwareFolder reads the head of that catalogue into one entry per distinct
 * image name, each with its version from firmware::LookUpVersion and a state from CheckImage.
 * CheckImage opens the image and runs firmware::ValidateImage. ImageBlockCount gives that same
 * check's block count alone.
 */
#include "app/firmware_folder.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "files/input_file.h"
#include "files/open_file.h"
#include "firmware/catalogue.h"
#include "firmware/image_validation.h"
#include "text/display_text.h"
#include "upgrade/wizard_operations.h"

namespace app {
namespace {

// The catalogue's own file name, from the path the upgrade reads it under.
const fs::path kCatalogueName = fs::path(firmware::kCataloguePath).filename();
// The folder part of kCataloguePath, appended to each candidate root.
const fs::path kFolderName = fs::path(firmware::kCataloguePath).parent_path();

// Only trailing CR, LF and spaces go; leading and inner spaces stay, so "App.bin \r" becomes
// "App.bin".
std::string TrimLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

using State = CatalogueEntry::State;

// Validates an image: its block count, or why not.
State CheckImage(const fs::path& path, std::uint32_t& blocks, std::string& problem) {
  // Missing when no regular file is there; Invalid when it cannot be opened or ValidateImage
  // rejects it. `problem` keeps the last text ValidateImage reports, and the checksum it computes
  // is not used.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    problem = "not found: " + files::PathToUtf8(path);
    return State::Missing;
  }
  std::FILE* file = files::OpenFile(path, "rb");
  if (file == nullptr) {
    problem = "cannot be opened: " + files::PathToUtf8(path);
    return State::Invalid;
  }
  std::uint32_t sum = 0;
  const bool valid =
      firmware::ValidateImage(file, blocks, sum, [&](const std::string& text) { problem = text; });
  // The file is closed on both outcomes before the state is returned.
  std::fclose(file);
  return valid ? State::Valid : State::Invalid;
}

}  // namespace

std::vector<fs::path> FirmwareFolderCandidates(const fs::path& programFolder,
                                               const fs::path& currentFolder) {
  // Three candidates, in this order: beside the program, under ../share/aisfw (normalised, so
  // "bin/../share" collapses to "share"), then under the current folder.
  return {programFolder / kFolderName,
          (programFolder / ".." / "share" / "aisfw" / kFolderName).lexically_normal(),
          currentFolder / kFolderName};
}

bool HasCatalogue(const fs::path& folder) {
  files::InputFile in(folder / kCatalogueName);
  std::error_code ec;
  // The file must both open and be a regular file, so a folder of that name is not taken even
  // where it opens.
  return in.good() && fs::is_regular_file(folder / kCatalogueName, ec);
}

fs::path FindFirmwareFolder(const std::vector<fs::path>& candidates) {
  for (const fs::path& folder : candidates) {
    if (HasCatalogue(folder)) return folder;
  }
  // When no candidate has a catalogue, the first is still returned (an empty path for an empty
  // list), so there is a folder to show and report on.
  return candidates.empty() ? fs::path() : candidates.front();
}

std::optional<std::uint32_t> ImageBlockCount(const fs::path& image) {
  std::uint32_t blocks = 0;
  std::string problem;
  // Missing and Invalid both give nullopt; the reason is dropped.
  if (CheckImage(image, blocks, problem) != State::Valid) return std::nullopt;
  return blocks;
}

FolderReport DescribeFirmwareFolder(const fs::path& folder) {
  FolderReport report;
  const fs::path catalogue = folder / kCatalogueName;
  // Without a catalogue the report stays as built: catalogueFound false and no entries.
  if (!HasCatalogue(folder)) return report;
  files::InputFile in(catalogue);
  // Only the first kCatalogueReadLimit bytes are read, and gcount shrinks the buffer to what
  // arrived; a line cut at the limit is taken as it stands.
  std::string head(kCatalogueReadLimit, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  report.catalogueFound = true;

  // Images are found as the upgrade finds them.
  upgrade::FirmwareFolders folders;
  folders.BinFolder = folder;
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(at, end - at);
    at = end + 1;
    // The image name is the text before the first comma, end-trimmed: "App.bin,1.2\r" gives
    // "App.bin". Lines with no comma or an empty name are skipped.
    const std::string image = TrimLineEnd(line.substr(0, line.find(',')));
    if (image.empty() || line.find(',') == std::string::npos) continue;
    bool seen = false;
    // Names are compared as shown, so the first line naming an image wins and later ones are
    // ignored.
    for (const CatalogueEntry& e : report.entries)
      seen = seen || e.image == text::DisplayText(image);
    if (seen) continue;
    // The limit is checked only when another distinct name turns up, so a catalogue with exactly
    // kCatalogueEntryLimit images is not marked cut.
    if (report.entries.size() == kCatalogueEntryLimit) {
      report.cut = true;
      break;
    }
    CatalogueEntry entry;
    entry.image = text::DisplayText(image);
    // The version as the upgrade reads it: the first line naming the image.
    std::array<char, 80> version{};
    // The version is looked up in the whole catalogue file, not only the head read above, into an
    // 80-character buffer.
    if (firmware::LookUpVersion(catalogue, version, image.c_str())) {
      entry.version = text::DisplayText(TrimLineEnd(version.data()));
    }
    std::string problem;
    // Catalogues are made on both kinds of system: Bin\App_702.SBIN too.
    std::string relative = image;
    // Backslashes become slashes before the name is resolved against the folder.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    entry.state = CheckImage(folders.Resolve(relative), entry.blocks, problem);
    entry.problem = text::DisplayText(problem);
    report.entries.push_back(std::move(entry));
  }
  return report;
}

}  // namespace app

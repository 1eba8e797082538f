/*
 * Checks, before an upgrade starts, that the named serial port can be used and that the firmware
 * folder holds usable images and a readable catalogue. The first problem found becomes a Refusal,
 * which carries an exit code, an outcome name and the lines to print. RunPreflight checks the port
 * first, and only when a port name is given, through a SystemView and a serial platform; it checks
 * the firmware folder only when the port passed. Warnings from both checks are printed before any
 * refusal. CheckImage loads and validates each image, and ImageProblem maps its result to the
 * wizard's own texts.
 */
#include "cli/preflight.h"

#include <fmt/core.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <span>

#include "cli/json_line.h"
#include "comm/port_errors.h"
#include "comm/system_ports.h"
#include "files/open_file.h"
#include "firmware/catalogue.h"
#include "firmware/image_validation.h"
#include "firmware/image_writer.h"
#include "text/display_text.h"
#include "upgrade/application_title.h"
#include "upgrade/image_stream.h"

namespace cli {
namespace fs = std::filesystem;

namespace {

// The wizard's own texts for a firmware it cannot use, as its message
// boxes show them on a terminal ("Caption: text").
constexpr const char* kNoFirmware = "Error: No firmware is found or incorrect firmware!";
// Used when the catalogue cannot be read, the last firmware check.
constexpr const char* kNoVersion = "Error: No firmware version is detected!";
// Shown after the application title when an image loads but fails validation.
constexpr const char* kInvalidFormat = "Invalid firmware upgrade BIN file format!";

// Starts with a space because it is appended straight after a message's closing full stop.
constexpr const char* kPortsHint = " aisfw ports lists the serial ports of this machine.";

// Every path in a message goes through here, so it is escaped for a terminal.
std::string Shown(const fs::path& path) { return text::DisplayText(files::PathForDisplay(path)); }

// Joins holders as "name (pid N)" with ", ", for example "minicom (pid 12), unknown (pid 40)" when
// the second program has no name. An empty list gives an empty string.
std::string HoldersText(const std::vector<PortHolder>& holders) {
  std::string text;
  for (const PortHolder& holder : holders) {
    if (!text.empty()) text += ", ";
    text += fmt::format(
        "{} (pid {})",
        holder.program.empty() ? std::string("unknown") : text::DisplayText(holder.program),
        holder.pid);
  }
  return text;
}

enum class ImageStatus { Valid, Missing, Unreadable, Invalid };

struct ImageCheck {
  // Valid is the default, so `return {}` means the image can be used and has no detail.
  ImageStatus status = ImageStatus::Valid;
  std::string detail;  // why it cannot be used
};

// Reads and validates one image as the wizard will, without keeping it.
ImageCheck CheckImage(const fs::path& path) {
  upgrade::ImageStream image;
  std::string error;
  // Missing and Unreadable stop before validation; only a loaded image is validated.
  switch (image.Load(path, error)) {
    case upgrade::ImageStream::LoadResult::Missing:
      return {ImageStatus::Missing, "no such file: " + Shown(path)};
    case upgrade::ImageStream::LoadResult::Unreadable:
      return {ImageStatus::Unreadable, text::DisplayText(error)};
    case upgrade::ImageStream::LoadResult::Loaded:
      break;
  }
  std::string failure;
  std::uint32_t blocks = 0, sum = 0;
  // The callback overwrites `failure`, so the detail carries the last text it was given.
  if (!firmware::ValidateImage(image.Bytes(), blocks, sum,
                               [&](const std::string& text) { failure = text; })) {
    return {ImageStatus::Invalid, Shown(path) + ": " + failure};
  }
  return {};
}

// The lines that say why an image cannot be used: the wizard's message,
// then the file.
std::vector<std::string> ImageProblem(const ImageCheck& check, const char* role) {
  // An image that is present but malformed gets the title-prefixed format message. Missing and
  // unreadable images both get kNoFirmware. The role in brackets says which image failed, for
  // example "(the kernel, sent to every device)".
  if (check.status == ImageStatus::Invalid) {
    return {fmt::format("{}: {}", upgrade::kApplicationTitle, kInvalidFormat),
            fmt::format("aisfw: {} ({})", check.detail, role)};
  }
  return {kNoFirmware, fmt::format("aisfw: {} ({})", check.detail, role)};
}

// Gives a hint only when no --bin folder was given (BinFolder empty). It names both the image
// folder and the catalogue's folder, because Resolve and Catalogue may lead to different places.
std::string FolderHint(const upgrade::FirmwareFolders& folders) {
  if (!folders.BinFolder.empty()) return {};
  std::error_code ec;
  return fmt::format(
      "aisfw: without --bin, images are read from {} and the catalogue from {}; --bin DIR names "
      "a folder holding both",
      Shown(folders.Resolve(firmware::kCataloguePath).parent_path()),
      Shown(fs::absolute(folders.Catalogue(firmware::kCataloguePath), ec).parent_path()));
}

// Every firmware refusal exits with ExitCode::Firmware and outcome "firmware-unusable", with the
// folder hint as its last line when there is one.
Refusal FirmwareRefusal(std::vector<std::string> lines, const upgrade::FirmwareFolders& folders) {
  if (std::string hint = FolderHint(folders); !hint.empty()) lines.push_back(std::move(hint));
  return {ExitCode::Firmware, "firmware-unusable", std::move(lines)};
}

// The two-character result of the lookup is thrown away; only whether LookUpVersion succeeds
// matters.
bool CatalogueReadable(const fs::path& catalogue) {
  std::array<char, 2> ignored{};
  return firmware::LookUpVersion(catalogue, ignored, firmware::kCataloguePath);
}

}  // namespace

// Checks run in this order: the node exists, it is a character device, a trial open succeeds, and
// no other program holds it. The first failure is returned. With `force`, a held port only adds a
// warning and the function returns nullopt.
std::optional<Refusal> CheckNamedPort(const std::string& name, bool force, SystemView& system,
                                      comm::SerialPlatform& platform,
                                      std::vector<std::string>& warnings) {
  // The path form of the name, which Node and Holders take.
  const std::string path = comm::PortDisplayName(name);
  const std::string shown = text::DisplayText(path);
  const DeviceNode node = system.Node(path);
  // ENOENT gives the same message a failed open of an absent port would give.
  if (!node.exists) {
    return Refusal{
        ExitCode::NoDevice,
        "port-unusable",
        {"aisfw: " + text::DisplayText(comm::MissingPortError(path, ENOENT).Message) + kPortsHint}};
  }
  if (!node.characterDevice) {
    return Refusal{ExitCode::NoDevice,
                   "port-unusable",
                   {fmt::format("aisfw: {} is not a serial port: it is no device at all (a folder "
                                "or a file).{}",
                                shown, kPortsHint)}};
  }
  // One trial open tells a port that can never open from one that is busy
  // now (left to the force-connect question); it is closed again at once.
  comm::PortError error;
  // Only permission and no-device or not-a-serial-port errors refuse here. Any other error kind
  // falls through to the holder check below.
  if (platform.Open(name, error) == nullptr) {
    switch (error.Kind) {
      case comm::PortErrorKind::PermissionDenied:
        return Refusal{
            ExitCode::NoDevice, "port-unusable", {"aisfw: " + text::DisplayText(error.Message)}};
      case comm::PortErrorKind::NoSuchDevice:
      case comm::PortErrorKind::NotASerialPort:
        return Refusal{ExitCode::NoDevice,
                       "port-unusable",
                       {"aisfw: " + text::DisplayText(error.Message) + kPortsHint}};
      default:
        break;
    }
  }
  // Another program that has the port open would read the device's answers
  // away, and the upgrade would stall half-way.
  const PortHolders holders = system.Holders(path);
  // No other holder means the port passes.
  if (holders.programs.empty()) return std::nullopt;
  const std::string who = HoldersText(holders.programs);
  // Without --force the refusal suggests ending the first holder's pid, even when several programs
  // hold the port.
  if (!force) {
    return Refusal{
        ExitCode::NoDevice,
        "port-held",
        {fmt::format("aisfw: {} is in use by {}: it would read the device's answers away from the "
                     "upgrade. Close that program (or end it: kill {}), or give --force to use the "
                     "port anyway.",
                     shown, who, holders.programs.front().pid)}};
  }
  warnings.push_back(fmt::format(
      "aisfw: warning: {} is also open in {}; going on as --force says, though what it reads is "
      "lost to the upgrade",
      shown, who));
  return std::nullopt;
}

// Checks run in this order: the image folder exists, the kernel is valid, each application image
// is either missing or valid, at least one application image is present, and the catalogue is
// readable. Missing application images only become warnings, and only when every other check
// passed.
std::optional<Refusal> CheckFirmwareFolder(const upgrade::FirmwareFolders& folders,
                                           std::vector<std::string>& warnings) {
  // The image folder is taken from the kernel's resolved path, so it is the folder images are
  // actually read from.
  const fs::path kernel = folders.Resolve(firmware::ImagePath(firmware::kKernelImage));
  const fs::path imageFolder = kernel.parent_path();
  std::error_code ec;
  if (!fs::is_directory(imageFolder, ec)) {
    return FirmwareRefusal(
        {kNoFirmware,
         fmt::format("aisfw: no firmware folder: {} is not a folder", Shown(imageFolder))},
        folders);
  }
  const ImageCheck kernelCheck = CheckImage(kernel);
  if (kernelCheck.status != ImageStatus::Valid) {
    return FirmwareRefusal(ImageProblem(kernelCheck, "the kernel, sent to every device"), folders);
  }
  std::vector<std::string> missing;
  // Missing images are collected and checking goes on; the first unreadable or invalid image
  // refuses at once.
  for (int n = firmware::kFirstApplicationImage; n <= firmware::kLastApplicationImage; ++n) {
    const fs::path path = folders.Resolve(firmware::ImagePath(n));
    const ImageCheck check = CheckImage(path);
    if (check.status == ImageStatus::Missing) {
      missing.push_back(Shown(path));
    } else if (check.status != ImageStatus::Valid) {
      return FirmwareRefusal(ImageProblem(check, "an application image"), folders);
    }
  }
  // The range is inclusive, so equal first and last numbers count as one image.
  constexpr auto kApplications = static_cast<std::size_t>(firmware::kLastApplicationImage -
                                                          firmware::kFirstApplicationImage + 1);
  // Refuses only when every application image is missing; some missing ones just produce warnings
  // below.
  if (missing.size() == kApplications) {
    return FirmwareRefusal(
        {kNoFirmware,
         fmt::format(
             "aisfw: no application image in {} ({} to {})", Shown(imageFolder),
             fs::path(firmware::ImagePath(firmware::kFirstApplicationImage)).filename().string(),
             fs::path(firmware::ImagePath(firmware::kLastApplicationImage)).filename().string())},
        folders);
  }
  // The wizard reads the catalogue after the images, and so it is checked.
  const fs::path catalogue = fs::absolute(folders.Catalogue(firmware::kCataloguePath), ec);
  if (!CatalogueReadable(catalogue)) {
    return FirmwareRefusal(
        {kNoVersion, fmt::format("aisfw: cannot read the catalogue {}", Shown(catalogue))},
        folders);
  }
  // Reached only when nothing refused, so a refusal never comes with missing-image warnings.
  for (const std::string& path : missing) {
    warnings.push_back(fmt::format(
        "aisfw: warning: no application image {}: a device whose languages choose it cannot be "
        "upgraded",
        path));
  }
  return std::nullopt;
}

// Gives detail lines only, without the wizard's messages or roles. Empty entries in `images` are
// skipped. The catalogue is checked whatever the images show. An empty result means nothing was
// found wrong.
std::vector<std::string> DescribeFirmwareFault(const upgrade::FirmwareFolders& folders,
                                               const std::vector<std::string>& images) {
  std::vector<std::string> lines;
  for (const std::string& relative : images) {
    if (relative.empty()) continue;
    const ImageCheck check = CheckImage(folders.Resolve(relative));
    if (check.status != ImageStatus::Valid) lines.push_back("aisfw: " + check.detail);
  }
  std::error_code ec;
  const fs::path catalogue = fs::absolute(folders.Catalogue(firmware::kCataloguePath), ec);
  if (!CatalogueReadable(catalogue)) {
    lines.push_back(fmt::format("aisfw: cannot read the catalogue {}", Shown(catalogue)));
  }
  return lines;
}

// Every warning goes to standard error. In JSON mode each one is also written to standard output
// as a "warning" event.
void PrintWarnings(const std::vector<std::string>& lines, Console& console, bool json) {
  for (const std::string& line : lines) {
    console.Err(line);
    if (json) console.Out(JsonLine({{"event", "warning"}, {"text", line}}));
  }
}

// Returns nullopt when the upgrade may go on. Otherwise it prints the refusal and returns its exit
// code.
std::optional<int> RunPreflight(const std::string& portName, bool force,
                                const upgrade::FirmwareFolders& folders, Console& console,
                                bool json) {
  std::vector<std::string> warnings;
  std::optional<Refusal> refusal;
  // An empty port name skips the port checks entirely, so no system view or platform is created.
  if (!portName.empty()) {
    const std::unique_ptr<SystemView> system = MakeSystemView();
    const std::unique_ptr<comm::SerialPlatform> platform = comm::MakeSystemSerialPlatform();
    refusal = CheckNamedPort(portName, force, *system, *platform, warnings);
  }
  // The firmware is checked only when the port passed, so there is at most one refusal.
  if (!refusal) refusal = CheckFirmwareFolder(folders, warnings);
  // Warnings print even when refusing, for example a --force holder warning followed by a firmware
  // refusal.
  PrintWarnings(warnings, console, json);
  if (!refusal) return std::nullopt;
  for (const std::string& line : refusal->lines) console.Err(line);
  const int code = static_cast<int>(refusal->code);
  // JSON consumers get a "refused" event with the same lines, then an "outcome" event with the
  // exit code and its meaning.
  if (json) {
    Json text = Json::array();
    for (const std::string& line : refusal->lines) text.push_back(line);
    console.Out(JsonLine({{"event", "refused"}, {"lines", text}}));
    console.Out(JsonLine({{"event", "outcome"},
                          {"outcome", refusal->outcome},
                          {"exit_code", code},
                          {"meaning", ExitCodeMeaning(refusal->code)}}));
  }
  return code;
}

}  // namespace cli

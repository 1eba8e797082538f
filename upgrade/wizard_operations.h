#pragma once
// The wizard operations the upgrade engine calls and the connection
// procedure carries out, and where the engine finds the firmware files.

#include <filesystem>
#include <string>

namespace upgrade {

class WizardOperations {
 public:
  virtual ~WizardOperations() = default;
  // Moves to the next page (from the version page: the upgrade page).
  virtual void AdvanceStage() = 0;
  // Stops the run and returns to the checklist page.
  virtual void CancelWizard() = 0;
  // The image of the part the device is ready for has been validated and
  // the versions are known: the version page may offer Yes.
  virtual void ImagePrepared() = 0;
};

// The images are opened from the program's folder (Bin/App_700.SBIN beside
// the executable); the catalogue Bin/Firmware.csv from the current
// directory, or, when that has none, from the program's folder (a program
// started from another folder would otherwise find no version at all). A
// Bin folder given by the user replaces both.
struct FirmwareFolders {
  std::filesystem::path ProgramFolder;
  std::filesystem::path CurrentFolder;  // empty: the process's current directory
  std::filesystem::path BinFolder;      // set: images and catalogue come from here

  // Where a relative image or catalogue path (Bin/...) is on disk.
  std::filesystem::path Resolve(const std::string& relative) const {
    if (!BinFolder.empty()) return BinFolder / std::filesystem::path(relative).filename();
    return ProgramFolder / relative;
  }
  std::filesystem::path Catalogue(const std::string& relative) const {
    if (!BinFolder.empty()) return BinFolder / std::filesystem::path(relative).filename();
    return CatalogueBesideProgram(relative) ? ProgramFolder / relative : InCurrentFolder(relative);
  }
  // True when the current folder has no catalogue and the program's folder
  // has one, which is then read.
  bool CatalogueBesideProgram(const std::string& relative) const {
    if (!BinFolder.empty() || ProgramFolder.empty()) return false;
    std::error_code ec;
    return !std::filesystem::exists(InCurrentFolder(relative), ec) &&
           std::filesystem::exists(ProgramFolder / relative, ec);
  }

 private:
  std::filesystem::path InCurrentFolder(const std::string& relative) const {
    return CurrentFolder.empty() ? std::filesystem::path(relative) : CurrentFolder / relative;
  }
};

}  // namespace upgrade

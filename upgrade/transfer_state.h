#pragma once
// What the upgrade preparation hands to the sequencer: the open image of the
// current part, its validation results and the transfer counters.

#include <array>
#include <cstdint>
#include <optional>

#include "firmware/code_block.h"
#include "upgrade/device_reply.h"
#include "upgrade/image_stream.h"
#include "upgrade/part_recovery.h"

namespace upgrade {

// The sequencer's own step, apart from what the device said. Entering Start
// or Awaiting sets the device's block reply aside: only a reply that comes
// in after it counts.
enum class SequencerStep : std::uint8_t {
  Reply,     // the device's last block reply stands
  Start,     // block 1 goes at the next step, whatever the device said before
  Awaiting,  // a block or the sum went out: nothing moves until the device answers
};

// The device's block reply as the sequencer takes it at `step`: none while
// it starts or awaits and the device has said nothing since.
inline std::optional<std::int32_t> JudgedReply(SequencerStep step, const DeviceReply& reply) {
  if (reply.fresh || step == SequencerStep::Reply) return reply.value;
  return std::nullopt;
}

struct TransferState {
  // The image of the part being prepared or sent.
  ImageStream ImageFile;
  // The application image, read and validated with the kernel before the
  // user is asked, and held for the application part that follows it.
  ImageStream ApplicationImage;
  // The image in ImageFile passed validation and nothing has read it since,
  // or a transfer of it runs: a transfer starts only from such an image.
  bool ImageValidated = false;
  std::int32_t ImageSize = 0;
  std::uint32_t BlockIndex = 0;
  std::uint32_t BlockTotal = 0;
  std::uint32_t ErrorBlocks = 0;
  std::uint32_t Retransmissions = 0;
  std::uint32_t BlockHadError = 0;
  std::array<std::uint8_t, firmware::kBlockSize> BlockBuffer{};
  std::uint32_t ImageSum = 0;
  SequencerStep Step = SequencerStep::Reply;
  // The image sum went out in this pass: only then is -8888 the device's
  // verdict on the part.
  bool SumSent = false;
  // When the part begins again from block 1, and how often it has.
  PartRecovery Recovery;

  char ImageName[20] = {};
  char CurrentVersion[80] = {};
  char NewVersion[80] = {};

  // A part's transfer starts: its first pass, no restart yet.
  void StartPart() {
    RewindForTransfer();
    Recovery.PartStarted();
  }
  // The counters of a pass over the image from its first block, as at the
  // start of a transfer and when the part begins again.
  void RewindForTransfer() {
    ImageSize = static_cast<std::int32_t>(ImageFile.MeasureAndRewind());
    BlockIndex = 0;
    ErrorBlocks = 0;
    Retransmissions = 0;
    BlockHadError = 0;
    SumSent = false;
  }

  // Every image held is let go: the run ended, or a part will not be sent.
  void CloseImage() {
    ImageFile.Close();
    ApplicationImage.Close();
    ImageValidated = false;
  }
  bool HoldsImage() const { return ImageFile.IsOpen() || ApplicationImage.IsOpen(); }

  // What the version page shows belongs to one device and one run.
  void ClearVersions() {
    ImageName[0] = '\0';
    CurrentVersion[0] = '\0';
    NewVersion[0] = '\0';
  }
};

}  // namespace upgrade

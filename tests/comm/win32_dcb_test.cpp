// Windows: the line settings as a device control block, against the table
// of what each setting stands for, and the port's time-outs.

#include "comm/win32_dcb.h"

#include <gtest/gtest.h>

namespace comm {
namespace {

// A block as a driver might hand it back: every flow-control field set, the
// characters and limits something else.
DCB Handed() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = 1200;
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 1;
  dcb.fOutxDsrFlow = 1;
  dcb.fDtrControl = 2;  // handshake
  dcb.fRtsControl = 2;
  dcb.fOutX = 1;
  dcb.fInX = 1;
  dcb.fAbortOnError = 1;
  dcb.XonLim = 7;
  dcb.XoffLim = 9;
  return dcb;
}

TEST(Win32Dcb, SettingsBecomeTheBlocksFieldsAsTheTableSays) {
  struct Row {
    TParity parity;
    BYTE parityValue;
    TStopBits stop;
    BYTE stopValue;
    int byteSize;
  };
  // NOPARITY 0 ... SPACEPARITY 4; ONESTOPBIT 0, ONE5STOPBITS 1, TWOSTOPBITS 2.
  const Row rows[] = {{paNone, 0, sb10, 0, 8},
                      {paOdd, 1, sb15, 1, 5},
                      {paEven, 2, sb20, 2, 7},
                      {paMark, 3, sb10, 0, 6},
                      {paSpace, 4, sb20, 2, 4}};
  for (const Row& row : rows) {
    LineSettings s;
    s.BaudRate = 115200;
    s.Parity = row.parity;
    s.StopBits = row.stop;
    s.ByteSize = row.byteSize;
    s.XonChar = 0x11;
    s.XoffChar = 0x13;
    s.ErrorChar = '?';
    s.EofChar = 0x1A;
    s.EvtChar = '\n';
    DCB dcb = Handed();
    MapLineSettings(s, dcb);
    EXPECT_EQ(dcb.BaudRate, 115200u);
    EXPECT_EQ(dcb.Parity, row.parityValue);
    EXPECT_EQ(dcb.StopBits, row.stopValue);
    EXPECT_EQ(dcb.ByteSize, row.byteSize);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(dcb.ErrorChar, '?');
    EXPECT_EQ(dcb.EofChar, 0x1A);
    EXPECT_EQ(dcb.EvtChar, '\n');
    EXPECT_EQ(dcb.XonLim, 1024);
    EXPECT_EQ(dcb.XoffLim, 1024);
  }
}

TEST(Win32Dcb, EachOptionSetsItsOwnFlag) {
  const TCommOption options[] = {coParityCheck, coDsrSensitivity, coIgnoreXOff, coErrorChar,
                                 coNullStrip};
  for (const TCommOption option : options) {
    LineSettings s;
    s.Options = OptionBit(option);
    DCB dcb = Handed();
    MapLineSettings(s, dcb);
    // fParity, fDsrSensitivity, fTXContinueOnXoff, fErrorChar, fNull.
    const unsigned set[] = {dcb.fParity, dcb.fDsrSensitivity, dcb.fTXContinueOnXoff, dcb.fErrorChar,
                            dcb.fNull};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(set[i], i == option ? 1u : 0u) << option << " " << i;
  }
}

TEST(Win32Dcb, DefaultFlowControlKeepsTheLineTheOthersSetTheirs) {
  struct Row {
    TFlowControl flow;
    unsigned cts, dsr, dtr, rts, outX, inX;
  };
  const Row rows[] = {
      // fcDefault keeps what the block had (here: everything on).
      {fcDefault, 1, 1, DTR_CONTROL_HANDSHAKE, RTS_CONTROL_HANDSHAKE, 1, 1},
      {fcNone, 0, 0, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, 0, 0},
      {fcCTS, 1, 0, DTR_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE, 0, 0},
      {fcDTR, 0, 1, DTR_CONTROL_HANDSHAKE, RTS_CONTROL_ENABLE, 0, 0},
      {fcSoftware, 0, 0, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, 1, 1},
  };
  for (const Row& row : rows) {
    LineSettings s;
    s.FlowControl = row.flow;
    DCB dcb = Handed();
    MapLineSettings(s, dcb);
    EXPECT_EQ(dcb.fOutxCtsFlow, row.cts) << row.flow;
    EXPECT_EQ(dcb.fOutxDsrFlow, row.dsr) << row.flow;
    EXPECT_EQ(dcb.fDtrControl, row.dtr) << row.flow;
    EXPECT_EQ(dcb.fRtsControl, row.rts) << row.flow;
    EXPECT_EQ(dcb.fOutX, row.outX) << row.flow;
    EXPECT_EQ(dcb.fInX, row.inX) << row.flow;
  }
}

// What the previous program left does not carry over: the port opens raw.
TEST(Win32Dcb, ARawLineHasNoFlowControlAndDoesNotAbortOnErrors) {
  DCB dcb = Handed();
  MakeRawLine(dcb);
  EXPECT_EQ(dcb.fBinary, 1u);
  EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
  EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
  EXPECT_EQ(dcb.fDtrControl, static_cast<unsigned>(DTR_CONTROL_ENABLE));
  EXPECT_EQ(dcb.fRtsControl, static_cast<unsigned>(RTS_CONTROL_ENABLE));
  EXPECT_EQ(dcb.fOutX, 0u);
  EXPECT_EQ(dcb.fInX, 0u);
  EXPECT_EQ(dcb.fAbortOnError, 0u);
  EXPECT_EQ(dcb.BaudRate, 1200u) << "the rate is the settings' business";
}

// A read returns what is there or waits a second for the first byte; a
// write may take twice its time on the line and a second more, at every
// rate the component offers (110 bit/s included, which the rules' 19200 /
// ordinal would divide by zero).
TEST(Win32Dcb, TimeoutsLetEveryRateCompleteItsWrites) {
  struct Row {
    std::uint32_t rate;
    DWORD perByte;
  };
  const Row rows[] = {{110, 200}, {4800, 5}, {9600, 3}, {115200, 1}, {256000, 1}};
  for (const Row& row : rows) {
    const COMMTIMEOUTS t = PortTimeouts(row.rate);
    EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 1000u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, row.perByte) << row.rate;
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 1000u);
    // A 264-byte block: its time on the line (11 bits a byte) fits twice.
    const double lineMs = 264.0 * 11 * 1000 / row.rate;
    EXPECT_GE(t.WriteTotalTimeoutConstant + 264.0 * t.WriteTotalTimeoutMultiplier, 2 * lineMs)
        << row.rate;
  }
}

}  // namespace
}  // namespace comm

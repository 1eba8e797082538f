#include "comm/win32_dcb.h"

namespace comm {

// The members stand for the Win32 values: a TParity ordinal is the DCB's
// Parity, a TStopBits ordinal its StopBits, and the event and error bits
// are the EV_ and CE_ values.
static_assert(paNone == NOPARITY && paOdd == ODDPARITY && paEven == EVENPARITY &&
              paMark == MARKPARITY && paSpace == SPACEPARITY);
static_assert(sb10 == ONESTOPBIT && sb15 == ONE5STOPBITS && sb20 == TWOSTOPBITS);
static_assert(kEvRxChar == EV_RXCHAR && kEvRxFlag == EV_RXFLAG && kEvTxEmpty == EV_TXEMPTY &&
              kEvCts == EV_CTS && kEvDsr == EV_DSR && kEvRlsd == EV_RLSD && kEvBreak == EV_BREAK &&
              kEvErr == EV_ERR && kEvRing == EV_RING);
static_assert(kCeRxOver == CE_RXOVER && kCeOverrun == CE_OVERRUN && kCeRxParity == CE_RXPARITY &&
              kCeFrame == CE_FRAME && kCeBreak == CE_BREAK);

void MakeRawLine(DCB& dcb) {
  dcb.fBinary = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fAbortOnError = FALSE;
}

void MapLineSettings(const LineSettings& s, DCB& dcb) {
  dcb.BaudRate = s.BaudRate;
  dcb.Parity = static_cast<BYTE>(s.Parity);
  dcb.StopBits = static_cast<BYTE>(s.StopBits);
  dcb.ByteSize = static_cast<BYTE>(s.ByteSize);
  dcb.XonChar = s.XonChar;
  dcb.XoffChar = s.XoffChar;
  dcb.ErrorChar = s.ErrorChar;
  dcb.EofChar = s.EofChar;
  dcb.EvtChar = s.EvtChar;
  dcb.XonLim = 1024;
  dcb.XoffLim = 1024;
  const auto has = [&s](TCommOption o) { return (s.Options & OptionBit(o)) != 0; };
  dcb.fParity = has(coParityCheck);
  dcb.fDsrSensitivity = has(coDsrSensitivity);
  dcb.fTXContinueOnXoff = has(coIgnoreXOff);
  dcb.fErrorChar = has(coErrorChar);
  dcb.fNull = has(coNullStrip);
  switch (s.FlowControl) {
    case fcDefault:  // the line as the open left it
      return;
    case fcNone:
      MakeRawLine(dcb);
      return;
    case fcCTS:
      MakeRawLine(dcb);
      dcb.fOutxCtsFlow = TRUE;
      dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
      return;
    case fcDTR:
      MakeRawLine(dcb);
      dcb.fOutxDsrFlow = TRUE;
      dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
      return;
    case fcSoftware:
      MakeRawLine(dcb);
      dcb.fOutX = TRUE;
      dcb.fInX = TRUE;
      return;
  }
}

COMMTIMEOUTS PortTimeouts(std::uint32_t bitsPerSecond) {
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = MAXDWORD;
  t.ReadTotalTimeoutMultiplier = 0;
  t.ReadTotalTimeoutConstant = 1000;
  // Twice the 11 bit times of a byte, in whole milliseconds (at least 1).
  const std::uint32_t rate = bitsPerSecond == 0 ? 1 : bitsPerSecond;
  t.WriteTotalTimeoutMultiplier = (2u * 11u * 1000u + rate - 1) / rate;
  t.WriteTotalTimeoutConstant = 1000;
  return t;
}

}  // namespace comm

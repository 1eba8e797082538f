// The composers, through ComposeSentence without a record store (the record
// holds what the caller put there): the exact text of each formatter, the
// sentinels written as empty fields, and compose-then-parse round trips.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "nmea/sentence_library.h"
#include "sentence_text.h"

namespace nmea {
namespace {

using testing_support::kEmptyI32;
using testing_support::kEmptyI8;
using testing_support::Sentence;

// One table row: name becomes the test name through the generator at the end of the instantiation,
// formatter and talker go straight to ComposeSentence, fill writes fields of a zeroed record, and
// expected is passed through Sentence before the comparison.
struct Composed {
  const char* name;
  const char* formatter;
  const char* talker;
  std::function<void(SentenceRecord&)> fill;
  std::string expected;  // without checksum
};

// A refused compose returns "(failed)", so it shows as a text mismatch naming the row; on success
// the zero-filled 100-byte buffer is read up to its first NUL.
std::string Compose(SentenceLibrary& library, SentenceRecord& record, const Composed& c) {
  std::array<char, 100> out{};
  if (!library.ComposeSentence(out, record, c.formatter, c.talker)) return "(failed)";
  return out.data();
}

// Lets gtest print a row as its expected sentence instead of dumping the struct's bytes,
// std::function included.
void PrintTo(const Composed& row, std::ostream* os) { *os << row.expected; }

class Composer : public testing::TestWithParam<Composed> {};

TEST_P(Composer, WritesTheSentence) {
  SentenceLibrary library;
  // Value-initialized, so every field fill leaves alone is zero; rows such as TpsEmpty rely on the
  // unset text being empty.
  SentenceRecord record{};
  GetParam().fill(record);
  EXPECT_EQ(Compose(library, record, GetParam()), Sentence(GetParam().expected));
}

// Parsing the composed sentence and composing the parsed record again gives
// the same text: every value survives, and every sentinel is written empty
// and read back as the sentinel.
TEST_P(Composer, SurvivesParseAndComposeAgain) {
  SentenceLibrary library;
  SentenceRecord record{};
  GetParam().fill(record);
  // The first compose, not the row's expected text, is the reference for the second, so the round
  // trip is checked on its own.
  const std::string first = Compose(library, record, GetParam());

  SentenceRecord parsed{};
  const bool ok = library.ParseSentence(first, parsed);
  const SentenceFault fault = library.LastFault();
  // A parse that stops with SentenceFault::Addressed still counts, and the record it filled is
  // composed again.
  ASSERT_TRUE(ok || fault == SentenceFault::Addressed) << FaultName(fault) << " " << first;

  // VDM and VDO read the channel as the letter received but write it from
  // a channel number.
  if (std::strcmp(parsed.formatter, "VDM") == 0 || std::strcmp(parsed.formatter, "VDO") == 0) {
    // The parsed letter minus 'A' gives the number the composer takes: a parsed 'B' becomes 1, the
    // value VdoSequenceAndChannelB fills in, and 'A' becomes 0 as in VdmChannelA.
    parsed.body.encapsulation.channel = static_cast<char>(parsed.body.encapsulation.channel - 'A');
  }
  EXPECT_EQ(Compose(library, parsed, GetParam()), first);
}

// Builds a Position in latitude, longitude order; the rows use 91 and 181 as the no-position pair.
Position At(float latitude, float longitude) { return {latitude, longitude}; }
// Narrows each part to a byte; Clock(24, 60, 60, 0) is the empty time that the sentinel rows write
// as an empty field.
UtcTime Clock(int h, int m, int s, int cs) {
  return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(s),
          static_cast<std::uint8_t>(cs)};
}

// Navigational status and regional flags are four bits: from 16 they are
// left out. The status reads back as empty; the flags have no empty value
// and read back as 0 (found by fuzzing the round trip).
TEST(VsdComposer, LeavesOutStatusAndFlagsFromSixteen) {
  // A row with no fill: Compose reads only its formatter and talker, and the record is filled by
  // hand below.
  const Composed row{"", "VSD", "AI", nullptr, ""};
  SentenceLibrary library;
  SentenceRecord record{};
  VsdBody& b = record.body.vsd;
  b.shipType = 70;
  b.draught = 12.5f;
  b.persons = 12;
  std::strcpy(b.destination, "GOTEBORG");
  b.eta = Clock(12, 30, 0, 0);
  b.etaDay = 15;
  b.etaMonth = 6;
  // 16 and 25 are both above 15, the largest four-bit value, so the last two fields of the
  // expected text are empty.
  b.navigationalStatus = 16;
  b.regionalFlags = 25;
  const std::string sent = Compose(library, record, row);
  EXPECT_EQ(sent, Sentence("$AIVSD,70,12.5,12,GOTEBORG,123000.00,15,06,,"));

  SentenceRecord back{};
  ASSERT_TRUE(library.ParseSentence(sent, back)) << FaultName(library.LastFault());
  // Unary plus promotes the bytes to int, so a failure prints numbers rather than characters.
  EXPECT_EQ(+back.body.vsd.navigationalStatus, +kEmptyByte);
  EXPECT_EQ(+back.body.vsd.regionalFlags, 0);
}

// Sets the maker letter and four code/value pairs. In the rows a code of 999 or 1000 is written
// empty and others as at least three characters (3 as 003, -5 as -05); a kEmptyI32 value is
// written empty while 0 is written as 0.
void Dbg(SentenceRecord& r, char letter, std::array<std::int16_t, 4> codes,
         std::array<std::int32_t, 4> values) {
  r.makerLetter = letter;
  for (int i = 0; i < 4; ++i) {
    r.body.dbg.codes[i] = codes[i];
    r.body.dbg.values[i] = values[i];
  }
}

// The last argument turns each row's name into its test name, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Composers, Composer,
    testing::Values(
        // --- maker sentences ---
        Composed{"DbgMakerForm", "DBG", "P",
                 [](SentenceRecord& r) {
                   // A letter from A to Z switches to the $PZLX form, which carries the letter and
                   // DBG as fields; the three unused pairs add six empty fields.
                   Dbg(r, 'C', {700, 999, 999, 999}, {1, kEmptyI32, kEmptyI32, kEmptyI32});
                 },
                 "$PZLX,C,DBG,700,1,,,,,,"},
        Composed{"DbgWithoutLetter", "DBG", "P",
                 [](SentenceRecord& r) {
                   Dbg(r, 0, {103, 999, 999, 999}, {9, 0, 0, 0});
                 },
                 "$PDBG,103,9,,0,,0,,0"},
        Composed{"DbgLetterOutsideAToZ", "DBG", "P",
                 [](SentenceRecord& r) {
                   // 'r' is outside A to Z, so the plain $PDBG form is used, as with no letter.
                   Dbg(r, 'r', {3, 1000, 999, -5}, {-8888, kEmptyI32, 7, 2147483647});
                 },
                 "$PDBG,003,-8888,,,,7,-05,2147483647"},
        Composed{"DbgAllEmpty", "DBG", "P",
                 [](SentenceRecord& r) {
                   Dbg(r, 0, {999, 999, 999, 999}, {kEmptyI32, kEmptyI32, kEmptyI32, kEmptyI32});
                 },
                 "$PDBG,,,,,,,,"},
        Composed{"TstProbe", "TST", "P",
                 [](SentenceRecord& r) {
                   // 99999, 99 and both '@' letters are written empty, leaving only 16, padded to
                   // five digits.
                   r.body.tst = TstBody{99999, 99, '@', '@', 16};
                 },
                 "$PTST,,,,,00016"},
        Composed{"TstFull", "TST", "P",
                 [](SentenceRecord& r) {
                   // Numbers are zero-padded to their field widths: 7 is written as 07.
                   r.body.tst = TstBody{12345, 7, 'c', 'Q', 65534};
                 },
                 "$PTST,12345,07,c,Q,65534"},
        // A space (an empty letter as parsed) and letters outside the ranges
        // are written empty.
        Composed{"TstLettersOutOfRange", "TST", "P",
                 [](SentenceRecord& r) {
                   // 0 and 98 are still written, padded, while 65535 is written empty although
                   // 65534 in TstFull is written.
                   r.body.tst = TstBody{0, 98, 'n', ' ', 65535};
                 },
                 "$PTST,00000,98,,,"},
        Composed{"TpsImageSum", "TPS", "P",
                 [](SentenceRecord& r) {
                   // The number is padded to three digits, 040, and the text is written as given.
                   r.body.tps.number = 40;
                   std::strcpy(r.body.tps.text, "0001ABCD");
                 },
                 "$PTPS,040,0001ABCD"},
        Composed{"TpsEmpty", "TPS", "P", [](SentenceRecord& r) { r.body.tps.number = 999; },
                 "$PTPS,,"},
        Composed{"MID", "MID", "P",
                 [](SentenceRecord& r) {
                   // The identifier is padded to nine digits; 999999999 in the second slot is
                   // written empty.
                   r.body.mid = MidBody{{42, 999999999}};
                 },
                 "$PMID,000000042,"},
        Composed{"BDY", "BDY", "P",
                 [](SentenceRecord& r) {
                   r.body.bdy.identifier = 123456789;
                   std::strcpy(r.body.bdy.text1, "FIRST");
                   r.body.bdy.flag1 = 1;
                   // A flag2 of 9 is written empty, as is the unset second text between FIRST and
                   // the 1.
                   r.body.bdy.flag2 = 9;
                 },
                 "$PBDY,123456789,FIRST,,1,"},
        Composed{"FRQ", "FRQ", "P",
                 [](SentenceRecord& r) {
                   // The second identifier is the empty 999999999, so its paired value 11 is left
                   // out as well, giving two empty fields.
                   r.body.frq = FrqBody{{123456789, 999999999}, {10, 11}};
                 },
                 "$PFRQ,123456789,10,,"},
        Composed{"BTH", "BTH", "P",
                 [](SentenceRecord& r) {
                   // Each value is written as three digits, 001 to 006.
                   for (int i = 0; i < 6; ++i)
                     r.body.bth.values[i] = static_cast<std::int16_t>(i + 1);
                   std::strcpy(r.body.bth.text, "T");
                 },
                 "$PBTH,001,002,003,004,005,006,T"},
        // One value of 256 empties all six.
        Composed{"BthOneValueTooLarge", "BTH", "P",
                 [](SentenceRecord& r) {
                   for (int i = 0; i < 6; ++i) r.body.bth.values[i] = static_cast<std::int16_t>(i);
                   r.body.bth.values[4] = 256;
                 },
                 "$PBTH,,,,,,,"},
        Composed{"MOB", "MOB", "P",
                 [](SentenceRecord& r) {
                   // Bytes are written as two upper-case hex digits each; the three data bytes {1,
                   // 2, 0xAB} become one field, 0102AB.
                   r.body.mob = MobBody{{0x0A, 0x1B, 0x2C}, 3, 0xFF, 0x1E, 1, {1, 2, 0xAB}, 3};
                 },
                 "$PMOB,0A1B2C,3,FF,1E,0102AB"},
        Composed{"MobWithoutOptionalAndData", "MOB", "P",
                 [](SentenceRecord& r) {
                   // With the fifth value 0 the 0x55 is not written, and no data bytes leave the
                   // last field empty; 255 is written in decimal.
                   r.body.mob = MobBody{{0, 0, 1}, 255, 0, 0x55, 0, {}, 0};
                 },
                 "$PMOB,000001,255,00,,"},
        // --- GNSS and heading ---
        Composed{"GBS", "GBS", "GP",
                 [](SentenceRecord& r) {
                   // The time is written to hundredths, the errors to two decimals, and the
                   // satellite id 19 as given.
                   r.body.gbs =
                       GbsBody{Clock(1, 55, 9, 0), 0.25f, 0.5f, 1.25f, 19, 0.0f, -0.5f, 6.75f};
                 },
                 "$GPGBS,015509.00,0.25,0.50,1.25,19,0.00,-0.50,6.75"},
        Composed{"GbsEmpty", "GBS", "GP",
                 [](SentenceRecord& r) {
                   // The empty time, each kEmptyReal and kNoSatellite each become an empty field.
                   r.body.gbs = GbsBody{Clock(24, 60, 60, 0), kEmptyReal, kEmptyReal, kEmptyReal,
                                        kNoSatellite,         kEmptyReal, kEmptyReal, kEmptyReal};
                 },
                 "$GPGBS,,,,,,,,"},
        // Ids 5 and 12 and ten zeros: two ids with their commas, ten lone commas.
        Composed{"GSA", "GSA", "GP",
                 [](SentenceRecord& r) {
                   r.body.gsa = GsaBody{'A', 3, {5, 12}, 1.5f, 1.25f, kEmptyReal};
                 },
                 "$GPGSA,A,3,05,12,,,,,,,,,,,1.50,1.25,"},
        // Ids past 127 and of three digits are written as given; an empty
        // one (kNoSatellite) as a lone comma.
        Composed{"GsaWideIds", "GSA", "GP",
                 [](SentenceRecord& r) {
                   r.body.gsa = GsaBody{'A', 3, {120, kNoSatellite, 237, 999}, 1.5f, 1.25f, 2.0f};
                 },
                 "$GPGSA,A,3,120,,237,999,,,,,,,,,1.50,1.25,2.00"},
        Composed{"GbsThreeDigitId", "GBS", "GP",
                 [](SentenceRecord& r) {
                   r.body.gbs =
                       GbsBody{Clock(1, 55, 9, 0), 0.25f, 0.5f, 1.25f, 275, 0.0f, -0.5f, 6.75f};
                 },
                 "$GPGBS,015509.00,0.25,0.50,1.25,275,0.00,-0.50,6.75"},
        Composed{"RMC", "RMC", "GP",
                 [](SentenceRecord& r) {
                   // 49.5 is 49 degrees 30 minutes, 4930.00000,N; -123.25 becomes 12315.00000,W;
                   // the speed takes three decimals and Date{2019, 11, 19} is written ddmmyy as
                   // 191119.
                   r.body.rmc = RmcBody{Clock(22, 54, 46, 5),
                                        'A',
                                        At(49.5f, -123.25f),
                                        0.5f,
                                        54.75f,
                                        Date{2019, 11, 19},
                                        20.25f,
                                        'E',
                                        'A'};
                 },
                 "$GPRMC,225446.05,A,4930.00000,N,12315.00000,W,0.500,54.75,191119,20.25,E,A"},
        // No position: four empty fields keep the field count.
        Composed{"RmcNoPosition", "RMC", "GP",
                 [](SentenceRecord& r) {
                   r.body.rmc = RmcBody{Clock(24, 60, 60, 0),
                                        'V',
                                        At(91.0f, 181.0f),
                                        kEmptyReal,
                                        kEmptyReal,
                                        Date{0, 0, 0},
                                        kEmptyReal,
                                        static_cast<char>(kEmptyByte),
                                        'N'};
                 },
                 "$GPRMC,,V,,,,,,,,,,N"},
        // A position group carries its minutes to five decimals, rounded
        // with carry: 59.9999964' is the next whole degree, not 60 minutes.
        Composed{"RmcMinutesCarry", "RMC", "GP",
                 [](SentenceRecord& r) {
                   // The longitude takes three degree digits: 9.5 is 00930.00000,E.
                   r.body.rmc = RmcBody{
                       Clock(0, 0, 0, 0), 'A',        At(-0.99999994f, 9.5f),        0.0f, 0.0f,
                       Date{2000, 1, 1},  kEmptyReal, static_cast<char>(kEmptyByte), 'A'};
                 },
                 "$GPRMC,000000.00,A,0100.00000,S,00930.00000,E,0.000,0.00,010100,,,A"},
        Composed{"HDT", "HDT", "HE", [](SentenceRecord& r) { r.body.hdt.heading = 274.25f; },
                 "$HEHDT,274.2,T"},
        Composed{"Hdt360IsEmpty", "HDT", "HE",
                 [](SentenceRecord& r) { r.body.hdt.heading = 360.0f; }, "$HEHDT,,T"},
        // --- AIS station ---
        Composed{"AbkChannelB", "ABK", "AI",
                 [](SentenceRecord& r) {
                   // Channel 1 is written as the letter B.
                   r.body.abk = AbkBody{211378120, 1, 6, 1, 0};
                 },
                 "$AIABK,211378120,B,6,1,0"},
        Composed{"AbkNoMmsiNoChannel", "ABK", "AI",
                 [](SentenceRecord& r) {
                   // An identifier of 0 and a kEmptyI8 channel are both written empty.
                   r.body.abk = AbkBody{0, kEmptyI8, 12, 3, 2};
                 },
                 "$AIABK,,,12,3,2"},
        Composed{"Ack7", "ACK", "AI", [](SentenceRecord& r) { r.body.ack.alarmId = 7; },
                 "$AIACK,007"},
        Composed{"Ack1000IsEmpty", "ACK", "AI",
                 [](SentenceRecord& r) { r.body.ack.alarmId = 1000; }, "$AIACK,"},
        Composed{"ALR", "ALR", "AI",
                 [](SentenceRecord& r) {
                   r.body.alr.time = Clock(12, 34, 56, 0);
                   r.body.alr.alarmId = 6;
                   r.body.alr.condition = 'A';
                   r.body.alr.acknowledgement = 'V';
                   // The text is written as given, spaces and colon included.
                   std::strcpy(r.body.alr.text, "AIS: general failure");
                 },
                 "$AIALR,123456.00,6,A,V,AIS: general failure"},
        Composed{
            "ACA", "ACA", "AI",
            [](SentenceRecord& r) {
              // ACA positions carry two decimals of minutes: -59.0 is 5900.00,S and -9.75 is
              // 00945.00,W; 2087 and 2088 are written as four digits.
              r.body.aca = AcaBody{
                  1, At(59.5f, 10.5f),    At(-59.0f, -9.75f), 2, 2087, 0, 2088, 1, 0, 1, 'I',
                  1, Clock(12, 34, 56, 0)};
            },
            "$AIACA,1,5930.00,N,01030.00,E,5900.00,S,00945.00,W,2,2087,0,2088,1,0,1,I,1,123456.00"},
        // 30.5' held in a float is 30.49999': written 30.50, not 30.49. No
        // source (0) and no time are written empty.
        Composed{"AcaHalfMinute", "ACA", "AI",
                 [](SentenceRecord& r) {
                   // Two of the zeros are padded to 0000, and the '\0' letter is written empty.
                   r.body.aca = AcaBody{
                       0, At(10.508333f, 30.508333f), At(91.0f, 181.0f), 0, 0, 0, 0, 0, 0, 0, '\0',
                       0, Clock(24, 60, 60, 0)};
                 },
                 "$AIACA,0,1030.50,N,03030.50,E,,,,,0,0000,0,0000,0,0,0,,0,"},
        Composed{"ACS", "ACS", "AI",
                 [](SentenceRecord& r) {
                   // 2190047 is padded to nine digits, 002190047.
                   r.body.acs = AcsBody{3, 2190047, Clock(23, 59, 59, 50), 10, 12, 2025};
                 },
                 "$AIACS,3,002190047,235959.50,10,12,2025"},
        Composed{"SSD", "SSD", "AI",
                 [](SentenceRecord& r) {
                   SsdBody& b = r.body.ssd;
                   std::strcpy(b.callSign, "DK2036");
                   std::strcpy(b.name, "NORDIC STAR");
                   b.referenceA = 100;
                   b.referenceB = 20;
                   b.referenceC = 5;
                   b.referenceD = 5;
                   b.dte = 0;
                   std::strcpy(b.source, "AI");
                 },
                 "$AISSD,DK2036,NORDIC STAR,100,20,5,5,0,AI"},
        Composed{"SsdSentinels", "SSD", "AI",
                 [](SentenceRecord& r) {
                   SsdBody& b = r.body.ssd;
                   // 512, 600, 64, 64 and a dte of 2 are each written empty, as are both unset
                   // texts; the source AI is still written.
                   b.referenceA = 512;
                   b.referenceB = 600;
                   b.referenceC = 64;
                   b.referenceD = 64;
                   b.dte = 2;
                   std::strcpy(b.source, "AI");
                 },
                 "$AISSD,,,,,,,,AI"},
        Composed{"VSD", "VSD", "AI",
                 [](SentenceRecord& r) {
                   VsdBody& b = r.body.vsd;
                   // The draught takes one decimal and the month two digits, 06.
                   b.shipType = 70;
                   b.draught = 12.5f;
                   b.persons = 12;
                   std::strcpy(b.destination, "GOTEBORG");
                   b.eta = Clock(12, 30, 0, 0);
                   b.etaDay = 15;
                   b.etaMonth = 6;
                   b.navigationalStatus = 0;
                   b.regionalFlags = 0;
                 },
                 "$AIVSD,70,12.5,12,GOTEBORG,123000.00,15,06,0,0"},
        Composed{"VsdSentinels", "VSD", "AI",
                 [](SentenceRecord& r) {
                   VsdBody& b = r.body.vsd;
                   // 256, 25.6, 8192, day 32 and month 13 are each written empty.
                   b.shipType = 256;
                   b.draught = 25.6f;
                   b.persons = 8192;
                   b.eta = Clock(24, 60, 60, 0);
                   b.etaDay = 32;
                   b.etaMonth = 13;
                   b.navigationalStatus = kEmptyByte;
                   b.regionalFlags = 0;  // no empty value on the parse side
                 },
                 "$AIVSD,,,,,,,,,0"},
        Composed{"VdmChannelA", "VDM", "AI",
                 [](SentenceRecord& r) {
                   // A kEmptyI8 sequence number is written empty and channel 0 as the letter A.
                   r.body.encapsulation = EncapsulationBody{1, 1, kEmptyI8, 0, "13aE", 0, 0, 0};
                 },
                 "!AIVDM,1,1,,A,13aE,0"},
        Composed{"VdoSequenceAndChannelB", "VDO", "AI",
                 [](SentenceRecord& r) {
                   r.body.encapsulation = EncapsulationBody{1, 1, 3, 2, "B3aC", 1, 0, 0};
                 },
                 "!AIVDO,1,1,3,B,B3aC,2"},
        Composed{"AbmChannel3", "ABM", "AI",
                 [](SentenceRecord& r) {
                   // In ABM the identifier 211378120 and the 3 and 6 are written before the
                   // payload, and the sequence 0 is written as 0.
                   r.body.encapsulation = EncapsulationBody{1, 1, 0, 0, "1@0", 3, 6, 211378120};
                 },
                 "!AIABM,1,1,0,211378120,3,6,1@0,0"},
        Composed{"BBM", "BBM", "AI",
                 [](SentenceRecord& r) {
                   r.body.encapsulation = EncapsulationBody{1, 1, kEmptyI8, 0, "1@0", 2, 8, 0};
                 },
                 "!AIBBM,1,1,,2,8,1@0,0"}),
    [](const testing::TestParamInfo<Composed>& row) { return std::string(row.param.name); });

TEST(Composer, ACharacterFieldHoldingZeroIsNotSentCut) {
  // %c with 0 would end the text early and the checksum would cover only
  // the head: nothing is written instead.
  SentenceLibrary library;
  SentenceRecord record{};
  // The '\0' mode letter makes ComposeSentence refuse the whole sentence.
  record.body.gsa = GsaBody{'\0', 3, {}, 1.0f, 1.0f, 1.0f};
  std::array<char, 100> out;
  // Filling with 'x' shows that the buffer is cleared on failure: its text must read empty
  // afterwards.
  out.fill('x');
  EXPECT_FALSE(library.ComposeSentence(out, record, "GSA", "GP"));
  EXPECT_STREQ(out.data(), "");
}

TEST(Composer, ANumberIsWrittenWholeOrNotAtAll) {
  // A real read from a sentence may be as large as a float holds: the parse
  // fuzzer's GSA with a PDOP of 2.2e34 was composed again cut to 23 digits,
  // another number. Written whole, each reads back as itself.
  SentenceLibrary library;
  // 3.4e38 is close to the largest float; written whole it has 39 digits before the point, which
  // is why the buffer here holds 256 bytes.
  for (const float huge : {2.2222222e34f, 3.4e38f}) {
    SentenceRecord record{};
    record.body.gsa = GsaBody{'A', 3, {}, huge, 1.25f, 2.0f};
    std::array<char, 256> wide{};
    ASSERT_TRUE(library.ComposeSentence(wide, record, "GSA", "GP"));
    std::istringstream fields(wide.data());
    std::string pdop;
    // Reading sixteen fields ends on the PDOP: mode is field 1, fix type 2, the twelve ids 3 to
    // 14, and PDOP 15.
    for (int i = 0; i <= 15; ++i) std::getline(fields, pdop, ',');  // $GPGSA is field 0
    EXPECT_EQ(std::stof(pdop), huge) << wide.data();
  }
}

TEST(Composer, ATextWithoutItsNulIsCutAtItsRoom) {
  // A text field filled to the last byte is written up to its capacity and
  // no further into the body.
  SentenceLibrary library;
  SentenceRecord record{};
  // memset fills every byte, so neither array holds a NUL; the test passes only if the writer
  // stops at each array's size.
  std::memset(record.body.ssd.callSign, 'C', sizeof record.body.ssd.callSign);
  std::memset(record.body.ssd.name, 'N', sizeof record.body.ssd.name);
  std::array<char, 100> out{};
  ASSERT_TRUE(library.ComposeSentence(out, record, "SSD", "AI"));
  // The first 36 characters cover the header, both texts and the comma after the name, so a run-on
  // into the body would show there.
  EXPECT_EQ(std::string(out.data()).substr(0, 36), "$AISSD,CCCCCCC,NNNNNNNNNNNNNNNNNNNN,");
}

}  // namespace
}  // namespace nmea

/*
 * Tests the save-blob packer and unpacker. A blob is a zlib stream followed by a four-byte
 * little-endian length of the unpacked payload, and it can also be carried as base64 text in
 * lines. A hand-made golden blob checks the reader apart from the writer. Round trips cover sizes
 * from 0 to 200000 in both forms. Damaged or oversized blobs must fail and empty the output, and
 * kMaxSavePayload is enforced both when packing and when unpacking.
 */
#include "engine/data/save_blob.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "engine/platform/endian.h"

namespace {

// A blob made by hand with zlib, so that the reader is not only tested
// through the writer: the stream of the bytes 0..15 and the trailer 16.
const std::vector<uint8_t> kGoldenBlob = {0x78, 0x9c, 0x63, 0x60, 0x64, 0x62, 0x66, 0x61, 0x65, 0x63, 0xe7,
                                          0xe0, 0xe4, 0xe2, 0xe6, 0xe1, 0xe5, 0xe3, 0x07, 0x00, 0x02, 0xb8,
                                          0x00, 0x79, 0x10, 0x00, 0x00, 0x00};

// Steps each byte by 7 and adds one more for every 256 bytes, so the data is not a plain
// period-256 repeat; for example, index 256 gives (1792 + 1) mod 256 = 1.
std::vector<uint8_t> Counting(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

// Overwrites the last four bytes, the length trailer, with a chosen little-endian value, so the
// blob must hold at least four bytes.
std::vector<uint8_t> WithTrailer(std::vector<uint8_t> blob, uint32_t length) {
  WriteLE32(blob.data() + blob.size() - 4, length);
  return blob;
}

}  // namespace

TEST(SaveBlob, GoldenBytes) {
  std::vector<uint8_t> sixteen(16);
  for (size_t i = 0; i < 16; ++i) sixteen[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> out;
  // The golden blob must unpack to exactly the bytes 0..15, so the reader follows zlib framing and
  // not only what PackSaveData writes.
  ASSERT_TRUE(UnpackSaveData(kGoldenBlob, false, out));
  EXPECT_EQ(out, sixteen);

  std::vector<uint8_t> blob;
  ASSERT_TRUE(PackSaveData(sixteen.data(), 16, false, blob));
  ASSERT_GT(blob.size(), 6u);
  // The first two bytes are the zlib header, and the last four are the trailer 16 in little-endian
  // order.
  EXPECT_EQ(blob[0], 0x78);
  EXPECT_EQ(blob[1], 0x9C);  // zlib's default level
  EXPECT_EQ(std::vector<uint8_t>(blob.end() - 4, blob.end()), (std::vector<uint8_t>{0x10, 0, 0, 0}));
}

TEST(SaveBlob, RoundTripsInBothForms) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{16}, size_t{2208}, size_t{200000}}) {
    const std::vector<uint8_t> payload = Counting(size);
    // Each size is packed and unpacked in both raw and base64 form, and unpacking in the other
    // form must not return the same payload.
    for (bool base64 : {false, true}) {
      std::vector<uint8_t> blob, back;
      ASSERT_TRUE(PackSaveData(payload.data(), static_cast<uint32_t>(size), base64, blob)) << size;
      ASSERT_TRUE(UnpackSaveData(blob, base64, back)) << size << " " << base64;
      EXPECT_EQ(back, payload) << size << " " << base64;
      EXPECT_FALSE(UnpackSaveData(blob, !base64, back) && back == payload) << "forms must not mix";
    }
  }
  std::vector<uint8_t> blob;
  // A null source with a nonzero size fails and leaves the blob empty.
  EXPECT_FALSE(PackSaveData(nullptr, 4, false, blob));
  EXPECT_TRUE(blob.empty());
}

TEST(SaveBlob, Base64TextIsInLinesOf72) {
  const std::vector<uint8_t> payload = Counting(3000);
  const std::string text = Base64Encode(payload.data(), payload.size());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  size_t start = 0;
  // Walks each newline-ended line; every line except the last must be exactly 72 characters,
  // because the last may be shorter.
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    if (end + 1 < text.size()) {
      EXPECT_EQ(end - start, 72u);
    }
    start = end + 1;
  }
  EXPECT_EQ(Base64Decode(text.data(), text.size()), payload);
  // The decoder skips carriage returns, spaces and characters outside the alphabet, such as '*',
  // so the two groups still give "ManMan".
  const std::string noisy = "TWFu\r\n*TWFu  \n";
  EXPECT_EQ(Base64Decode(noisy.data(), noisy.size()), (std::vector<uint8_t>{'M', 'a', 'n', 'M', 'a', 'n'}));
}

TEST(SaveBlob, DamagedBlobsGiveNoData) {
  // Keeps the header and the start of the stream, then appends the correct trailer, so only the
  // stream itself is cut short.
  std::vector<uint8_t> truncated(kGoldenBlob.begin(), kGoldenBlob.begin() + 10);
  truncated.insert(truncated.end(), {0x10, 0, 0, 0});
  std::vector<uint8_t> garbage = {'h', 'e', 'l', 'l', 'o', 5, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> blob;
  };
  const Case cases[] = {
      {"empty file", {}},
      {"three bytes", {0x78, 0x9C, 0x01}},
      {"trailer alone", {0, 0, 0, 0}},
      {"truncated stream", truncated},
      {"huge length", WithTrailer(kGoldenBlob, 0xFFFFFFFFu)},
      {"just above the cap", WithTrailer(kGoldenBlob, kMaxSavePayload + 1)},
      {"length smaller than the stream", WithTrailer(kGoldenBlob, 8)},
      {"no zlib stream", garbage},
  };
  for (const Case& c : cases) {
    // out starts non-empty so the test can see that a failed unpack clears it.
    std::vector<uint8_t> out{9};
    EXPECT_FALSE(UnpackSaveData(c.blob, false, out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    // The same damaged bytes, fed in as base64 text, must also fail.
    EXPECT_FALSE(UnpackSaveData(c.blob, true, out)) << c.what << " (base64)";
  }
}

TEST(SaveBlob, LongerTrailerGivesTheBytesProduced) {
  std::vector<uint8_t> out;
  // A trailer larger than the real output still succeeds and yields the 16 bytes the stream holds,
  // whereas a trailer of 8 fails.
  ASSERT_TRUE(UnpackSaveData(WithTrailer(kGoldenBlob, 32), false, out));
  EXPECT_EQ(out.size(), 16u);
}

TEST(SaveBlob, PayloadCapHoldsBothWays) {
  // One byte over the cap is refused when packing, while exactly the cap round-trips.
  std::vector<uint8_t> big(kMaxSavePayload + 1, 0);
  std::vector<uint8_t> blob, back;
  EXPECT_FALSE(PackSaveData(big.data(), kMaxSavePayload + 1, false, blob));
  ASSERT_TRUE(PackSaveData(big.data(), kMaxSavePayload, false, blob));
  ASSERT_TRUE(UnpackSaveData(blob, false, back));
  EXPECT_EQ(back.size(), kMaxSavePayload);
}

/*
 * Keeps the three keys of the zip stream cipher. The constructor seeds them and feeds in the
 * password. Each byte is then XORed with a key byte from the current keys, and the plain byte is
 * fed back, so a cipher must see an entry's bytes in order from its header on.
 */
#include "engine/data/zip_cipher.h"

#include <zlib.h>

namespace {

uint32_t CrcStep(uint32_t crc, uint8_t byte) {
  // zlib's CRC-32 table, fetched once on first use.
  static const z_crc_t* table = get_crc_table();
  return static_cast<uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

ZipCipher::ZipCipher(std::string_view password) : keys{305419896u, 591751049u, 878082192u} {
  for (char c : password) Update(static_cast<uint8_t>(c));
}

uint8_t ZipCipher::KeyByte() const {
  uint32_t temp = (keys[2] & 0xFFFF) | 2;
  return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

void ZipCipher::Update(uint8_t plain) {
  keys[0] = CrcStep(keys[0], plain);
  keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
  keys[2] = CrcStep(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

uint8_t ZipCipher::Decrypt(uint8_t byte) {
  // KeyByte reads the keys before Update changes them. Both directions update with the plain byte,
  // which keeps an encrypting and a decrypting cipher in step.
  uint8_t plain = byte ^ KeyByte();
  Update(plain);
  return plain;
}

uint8_t ZipCipher::Encrypt(uint8_t byte) {
  uint8_t cipher = byte ^ KeyByte();
  Update(byte);
  return cipher;
}

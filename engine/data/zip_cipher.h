#pragma once
// The traditional zip encryption (PKWARE's stream cipher over three CRC-based
// keys), which the ".pak" archives use. Debian's minizip is built without it,
// so the archive reader decrypts entries itself.
#include <cstdint>
#include <string_view>

class ZipCipher {
 public:
  explicit ZipCipher(std::string_view password);
  uint8_t Decrypt(uint8_t byte);
  uint8_t Encrypt(uint8_t byte);

  // Every encrypted entry starts with this many bytes of header; the last one
  // checks the password.
  static constexpr uint32_t kHeaderSize = 12;

 private:
  uint8_t KeyByte() const;
  void Update(uint8_t plain);

  uint32_t keys[3];
};

#pragma once
// Where the sound engine reads its files from: a small interface over the
// Vfs, so that the decoder can also run over bytes in memory (fuzzing).
#include <cstdint>
#include <memory>
#include <string>

// One open file with a read position.
class SoundFile {
 public:
  virtual ~SoundFile() = default;
  virtual uint32_t Size() const = 0;
  virtual uint32_t Position() const = 0;
  virtual void SetPosition(uint32_t position) = 0;  // at most Size()
  // Copies up to n bytes from the position on and advances it; returns the count.
  virtual uint32_t Read(void* buffer, uint32_t n) = 0;
};

// The files the engine may open, by base name with extension ("click.ogg").
class SoundLibrary {
 public:
  virtual ~SoundLibrary() = default;
  virtual bool Exists(const std::string& fileName) = 0;
  // Null when the file does not exist or has no data.
  virtual std::unique_ptr<SoundFile> Open(const std::string& fileName) = 0;
};

// A file over bytes someone else keeps alive.
class MemorySoundFile : public SoundFile {
 public:
  MemorySoundFile(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
  uint32_t Size() const override { return size_; }
  uint32_t Position() const override { return position_; }
  void SetPosition(uint32_t position) override { position_ = position < size_ ? position : size_; }
  uint32_t Read(void* buffer, uint32_t n) override;

 private:
  const uint8_t* data_;
  uint32_t size_;
  uint32_t position_ = 0;
};

// The game's library: the files of the Vfs.
std::unique_ptr<SoundLibrary> MakeVfsSoundLibrary();

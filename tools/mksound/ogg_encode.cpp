/*
 * Encodes interleaved float PCM into an Ogg Vorbis byte stream held in memory. EncodeOggVorbis
 * sets up a VBR encoder and puts the three header packets on pages of their own. It then feeds the
 * samples in chunks of up to 4096 frames. After each chunk, DrainEncoder passes every finished
 * block through analysis and bitrate management and appends each full Ogg page to out. A final
 * zero-length write marks the end of the input, so the last packets come out and are flushed.
 */
#include "tools/mksound/ogg_encode.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>

namespace {

void AppendPage(const ogg_page& page, std::vector<uint8_t>& out) {
  // A page in the file is its header bytes followed directly by its body bytes.
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Hands every finished packet to the stream and every full page to out.
void DrainEncoder(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
                  std::vector<uint8_t>& out) {
  ogg_packet packet;
  ogg_page page;
  // blockout returns 1 while a block is ready; the loop stops when the encoder needs more input.
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(page, out);
    }
  }
}

}  // namespace

bool EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate,
                     float quality, std::vector<uint8_t>& out) {
  out.clear();
  // This check rejects bad layouts before libvorbis sees them; a zero channel count would also
  // make the frame division below divide by zero.
  if (channels < 1 || rate < 1) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "olvani");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The stream serial is a constant, so the same input encodes to the same bytes on every run.
  ogg_stream_init(&stream, 0x4F4C5641);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

  // Samples that do not fill a whole frame are dropped: 7 samples on 2 channels give 3 frames.
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  const size_t step = 4096;
  for (size_t done = 0; done < frames; done += step) {
    const size_t count = frames - done < step ? frames - done : step;
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    // libvorbis takes one array per channel, so the interleaved frames are split apart here.
    for (size_t i = 0; i < count; ++i)
      for (int c = 0; c < channels; ++c)
        buffer[c][i] = interleaved[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    DrainEncoder(dsp, block, stream, out);
  }
  // Writing zero frames tells the encoder the input has ended, which releases the final blocks.
  vorbis_analysis_wrote(&dsp, 0);
  DrainEncoder(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // Teardown runs in the reverse order of setup.
  return true;
}

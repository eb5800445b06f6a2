// Decodes one OGG Vorbis file for tools/sounds/check.py where sox is not installed (the test
// run): writes "OGGF", the channel count and the rate (little-endian int32 each), then the
// samples as little-endian float32, interleaved. Exits 1 with a message on a bad file.
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

void PutLe32(uint32_t v, std::FILE* out) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  std::fwrite(b, 1, 4, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ogg_dump FILE.ogg\n");
    return 2;
  }
  OggVorbis_File vf;
  if (ov_fopen(argv[1], &vf) != 0) {
    std::fprintf(stderr, "ogg_dump: %s is not OGG Vorbis\n", argv[1]);
    return 1;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  const int channels = info ? info->channels : 0;
  std::fwrite("OGGF", 1, 4, stdout);
  PutLe32(uint32_t(channels), stdout);
  PutLe32(uint32_t(info ? info->rate : 0), stdout);
  int status = 0;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n < 0) {
      if (n == OV_HOLE) continue;  // a gap in the data: keep what follows
      std::fprintf(stderr, "ogg_dump: %s: decoding failed (%ld)\n", argv[1], n);
      status = 1;
      break;
    }
    for (long i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) {
        const float v = pcm[c][i];
        uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        PutLe32(bits, stdout);
      }
    }
  }
  ov_clear(&vf);
  return status;
}

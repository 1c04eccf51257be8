/*
 * Encodes palette images as H.264 or VP9 with the FFmpeg libraries, writing through the caller's
 * FILE. Start builds the whole chain of muxer, encoder and colour converter. Each Add turns
 * palette indexes into RGB, then YUV, and passes the frame to Encode, which writes whatever
 * packets are ready. Finish drains the encoder and writes the trailer; the destructor only frees
 * memory, so a file without Finish stays incomplete.
 */
#include "tools/export/video_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace korvant_export {
namespace {

// How one kind of video file is made.
struct VideoKind {
  const char* container;  // libavformat's name
  const char* encoder;    // libavcodec's name
  const char* what;       // for a missing encoder's message
  std::initializer_list<std::pair<const char*, const char*>> settings;
};

// H.264 Main profile plays on every phone; the quality keeps the editor's hard edges
// well above 40 dB. VP9 at its quickest settings still beats the GIF in size.
const VideoKind kMp4{"mp4",
                     "libx264",
                     "H.264 (libx264), which .mp4 needs",
                     {{"preset", "veryfast"}, {"crf", "12"}, {"profile", "main"}}};
// A bit rate (`b`) of 0 makes libvpx-vp9 hold the quality set by `crf` instead of aiming at a
// rate.
const VideoKind kWebm{
    "webm",
    "libvpx-vp9",
    "VP9 (libvpx-vp9), which .webm needs",
    {{"deadline", "realtime"}, {"cpu-used", "8"}, {"crf", "20"}, {"b", "0"}, {"row-mt", "1"}}};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const std::uint8_t*;
#else
using WrittenBytes = std::uint8_t*;
#endif

// The library expects the count or a negative code. EIO steps in when errno is 0, since AVERROR(0)
// is 0 and would not read as a failure.
int WriteToFile(void* opaque, WrittenBytes bytes, int count) {
  auto* file = static_cast<std::FILE*>(opaque);
  const std::size_t size = static_cast<std::size_t>(count);
  return std::fwrite(bytes, 1, size, file) == size ? count : AVERROR(errno ? errno : EIO);
}

// Lets the muxer go back and fill in what it learns late, such as the size of an mp4's media data.
std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat status {};
    // AVSEEK_SIZE asks for the file's size and moves nothing. The flush comes first because fstat
    // does not count bytes still in the stream's buffer.
    if (std::fflush(file) != 0 || fstat(fileno(file), &status) != 0) return AVERROR(errno);
    return status.st_size;
  }
  // AVSEEK_FORCE is a flag added to `whence`; without it a plain SEEK_ value is left for fseeko.
  if (fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return ftello(file);
}

class VideoWriter : public ImageWriter {
 public:
  explicit VideoWriter(const Stream& stream) : stream_(stream) {}
  // Each of these calls accepts null, so this also cleans up after a Start that stopped part-way.
  // The stream video_ belongs to format_ and goes with it; the FILE is not closed.
  ~VideoWriter() override {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    // Freed through io_ and not through the pointer Start allocated, because the library may have
    // replaced the buffer since.
    if (io_ != nullptr) av_freep(&io_->buffer);
    avio_context_free(&io_);
    avformat_free_context(format_);
  }
  // A copy would free the same library objects a second time.
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  bool Start(std::FILE* file, const VideoKind& kind, std::string& error);
  bool Add(const Image& image, std::string& error) override;
  bool Finish(std::string& error) override;

 private:
  // Returns false always, so a caller can write `return code >= 0 || Failed(code, error)`.
  bool Failed(int code, std::string& error) {
    error = AvError(code);
    return false;
  }
  // Sends `frame` (none: the end) and writes every packet the encoder has ready.
  bool Encode(const AVFrame* frame, std::string& error);

  Stream stream_;
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* video_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::vector<std::uint8_t> rgb_;
  std::int64_t next_ = 0;  // the next frame's number
};

bool VideoWriter::Start(std::FILE* file, const VideoKind& kind, std::string& error) {
  // This setting holds for the whole process, not just for this writer.
  av_log_set_level(AV_LOG_QUIET);  // a failure is told in our one line, not the library's
  const AVCodec* encoder = avcodec_find_encoder_by_name(kind.encoder);
  if (encoder == nullptr) {
    error = std::string("this machine's libavcodec has no encoder for ") + kind.what;
    return false;
  }
  int code = avformat_alloc_output_context2(&format_, nullptr, kind.container, nullptr);
  if (code < 0) return Failed(code, error);
  constexpr int kBufferBytes = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  io_ = avio_alloc_context(buffer, kBufferBytes, 1, file, nullptr, WriteToFile, SeekInFile);
  // io_ takes over the buffer only when it is made; otherwise the buffer has to be freed here.
  if (io_ == nullptr) {
    av_free(buffer);
    return Failed(AVERROR(ENOMEM), error);
  }
  format_->pb = io_;
  // Tells libavformat that the I/O context is ours, so it does not close it.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;

  codec_ = avcodec_alloc_context3(encoder);
  video_ = avformat_new_stream(format_, nullptr);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  // Tested together: whichever allocations succeeded are freed by the destructor.
  if (codec_ == nullptr || video_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
    return Failed(AVERROR(ENOMEM), error);
  }
  codec_->width = stream_.width;
  codec_->height = stream_.height;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  // A tick a frame: a delay of 30 ms gives 100/3 frames a second, exactly.
  av_reduce(&codec_->time_base.num, &codec_->time_base.den, stream_.delayMs, 1000, 1 << 30);
  codec_->framerate = av_inv_q(codec_->time_base);
  codec_->sample_aspect_ratio = av_make_q(stream_.pixelWidth, stream_.pixelHeight);
  codec_->colorspace = AVCOL_SPC_SMPTE170M;  // what the conversion below computes
  codec_->color_primaries = AVCOL_PRI_SMPTE170M;
  codec_->color_trc = AVCOL_TRC_SMPTE170M;
  codec_->color_range = AVCOL_RANGE_MPEG;
  // Some containers, mp4 among them, keep the codec's parameters in the file's header and not in
  // the stream. The encoder must know this before it is opened.
  if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVDictionary* settings = nullptr;
  for (const auto& [name, value] : kind.settings) av_dict_set(&settings, name, value, 0);
  code = avcodec_open2(codec_, encoder, &settings);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before the
  // result is looked at, on success and failure alike.
  av_dict_free(&settings);
  if (code < 0) return Failed(code, error);
  // Comes after the opening, which is when the encoder fills in the extra data copied here.
  code = avcodec_parameters_from_context(video_->codecpar, codec_);
  if (code < 0) return Failed(code, error);
  // Only a wish: avformat_write_header may choose another time base, which is why Encode converts
  // the times.
  video_->time_base = codec_->time_base;
  video_->avg_frame_rate = codec_->framerate;
  video_->sample_aspect_ratio = codec_->sample_aspect_ratio;

  // av_frame_get_buffer works out its planes from these three fields, so they are set first.
  frame_->format = codec_->pix_fmt;
  frame_->width = stream_.width;
  frame_->height = stream_.height;
  code = av_frame_get_buffer(frame_, 0);
  if (code < 0) return Failed(code, error);
  // Both sizes are the same, so nothing is scaled; only the colours are converted.
  scaler_ = sws_getContext(stream_.width, stream_.height, AV_PIX_FMT_RGB24, stream_.width,
                           stream_.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND,
                           nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) return Failed(AVERROR(ENOMEM), error);
  rgb_.resize(static_cast<std::size_t>(stream_.width) * stream_.height * 3);
  code = avformat_write_header(format_, nullptr);
  return code >= 0 || Failed(code, error);
}

bool VideoWriter::Encode(const AVFrame* frame, std::string& error) {
  int code = avcodec_send_frame(codec_, frame);
  if (code < 0) return Failed(code, error);
  // One frame in may give no packet or several. EAGAIN means the encoder wants more frames first,
  // EOF that it is drained after the null frame. Emptying it each time leaves it ready for the
  // next frame.
  for (;;) {
    code = avcodec_receive_packet(codec_, packet_);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return Failed(code, error);
    // From frame numbers to the container's ticks: at 30 ms a frame, frame 2 becomes 60 where a
    // tick is 1 ms.
    av_packet_rescale_ts(packet_, codec_->time_base, video_->time_base);
    packet_->stream_index = video_->index;
    // Takes over the packet's data and leaves packet_ blank, ready for the next round.
    code = av_interleaved_write_frame(format_, packet_);
    if (code < 0) return Failed(code, error);
  }
}

bool VideoWriter::Add(const Image& image, std::string& error) {
  std::uint8_t* rgb = rgb_.data();
  // rgb_ has room for exactly width x height pixels of 3 bytes, so the image must not hold more. A
  // colour of 0xAA5500 becomes the bytes AA, 55, 00.
  for (const std::uint8_t index : image.pixels) {
    const std::uint32_t colour = stream_.palette[index];
    *rgb++ = static_cast<std::uint8_t>(colour >> 16);
    *rgb++ = static_cast<std::uint8_t>(colour >> 8);
    *rgb++ = static_cast<std::uint8_t>(colour);
  }
  // The encoder may still hold the last frame's buffer; this gives the frame a new one in that
  // case, so the pixels it holds are not overwritten.
  const int code = av_frame_make_writable(frame_);
  if (code < 0) return Failed(code, error);
  const std::uint8_t* const rows[] = {rgb_.data()};
  const int strides[] = {stream_.width * 3};
  sws_scale(scaler_, rows, strides, 0, stream_.height, frame_->data, frame_->linesize);
  // Time is counted in frames, one tick each, so frame 5 is shown 5 delays after the start.
  frame_->pts = next_++;
  return Encode(frame_, error);
}

// The order matters: the encoder's held-back frames first, then the trailer that describes them,
// then the library's buffer out to the file. A write that failed inside that buffering shows only
// in io_->error, so it is read last.
bool VideoWriter::Finish(std::string& error) {
  if (!Encode(nullptr, error)) return false;
  int code = av_write_trailer(format_);
  if (code < 0) return Failed(code, error);
  avio_flush(io_);
  code = io_->error;
  return code >= 0 || Failed(code, error);
}

std::unique_ptr<ImageWriter> OpenVideo(std::FILE* file, const Stream& stream, const VideoKind& kind,
                                       std::string& error) {
  auto writer = std::make_unique<VideoWriter>(stream);
  // On failure the writer goes out of scope here, and its destructor frees what Start had made.
  if (!writer->Start(file, kind, error)) return nullptr;
  return writer;
}

}  // namespace

std::unique_ptr<ImageWriter> OpenMp4(std::FILE* file, const Stream& stream, std::string& error) {
  return OpenVideo(file, stream, kMp4, error);
}

std::unique_ptr<ImageWriter> OpenWebm(std::FILE* file, const Stream& stream, std::string& error) {
  return OpenVideo(file, stream, kWebm, error);
}

}  // namespace korvant_export

// The encoder on libavformat, libavcodec, libswscale and libavutil.

#include "video/encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// openVideo compares the encoder and muxer names as text to choose options, so a name changed here
// must change there too. Endings are lower case because endsWith lowers only the file name.
const VideoFormat FORMATS[] = {
    {".mp4", "mp4", "libx264", "h264", "H.264 (libx264)", false},
    {".webm", "webm", "libvpx-vp9", "vp9", "VP9 (libvpx-vp9)", false},
    {".gif", "gif", "gif", "gif", "GIF", true},
};

// The name must be longer than the ending: "Clip.MP4" matches .mp4, a bare ".mp4" does not.
bool endsWith(const std::string& text, const char* ending) {
    const std::string e(ending);
    if (text.size() <= e.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - e.size() + i])) != e[i])
            return false;
    }
    return true;
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Frees whatever openVideo got as far as making; the FFmpeg free calls accept null and the
// pointers are null again afterwards, so a second call does nothing. The stream belongs to the
// muxer and goes with it.
void release(VideoEncoder& v) {
    if (v.muxer != nullptr) {
        if (v.muxer->pb != nullptr && !(v.muxer->oformat->flags & AVFMT_NOFILE))
            avio_closep(&v.muxer->pb);
        avformat_free_context(v.muxer);
    }
    avcodec_free_context(&v.codec);
    av_frame_free(&v.frame);
    av_packet_free(&v.packet);
    sws_freeContext(v.scaler);
    v.muxer = nullptr;
    v.scaler = nullptr;
}

// Moves every packet the encoder has ready into the file.
bool drain(VideoEncoder& v, std::string& error) {
    for (;;) {
        const int got = avcodec_receive_packet(v.codec, v.packet);
        // EAGAIN: the encoder wants another frame first. EOF: it has been flushed and is empty.
        // Neither is a failure.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) {
            error = "the encoder failed: " + avError(got);
            return false;
        }
        AVStream* stream = v.muxer->streams[0];
        // The encoder counts in frames, but avformat_write_header may have given the stream
        // another unit: at 25 fps, frame 3 becomes 12 in hundredths of a second.
        av_packet_rescale_ts(v.packet, v.codec->time_base, stream->time_base);
        v.packet->stream_index = 0;
        const int wrote = av_interleaved_write_frame(v.muxer, v.packet);
        if (wrote < 0) {
            error = "cannot write " + v.path + ": " + avError(wrote);
            return false;
        }
    }
}

} // namespace

const VideoFormat* videoFormatFor(const std::string& path) {
    for (const VideoFormat& f : FORMATS) {
        if (endsWith(path, f.ending)) return &f;
    }
    return nullptr;
}

// `v` must hold nothing open, since it is overwritten without being freed. The checks and the
// encoder setup come before avio_open, so until then nothing is on disk and release is enough;
// once the file is open, a failure has to go through abandonVideo, which removes it as well.
bool openVideo(VideoEncoder& v, const VideoFormat& format, const std::string& path, int width,
               int height, int fps, const Palette& palette, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    v = VideoEncoder{};
    v.path = path;
    v.width = width;
    v.height = height;
    const AVCodec* encoder = avcodec_find_encoder_by_name(format.encoder);
    if (encoder == nullptr) {
        error = std::string("this system's FFmpeg libraries have no ") + format.what +
                " encoder for " + format.ending + " files";
        return false;
    }
    // YUV420P keeps one colour sample per 2x2 pixels, so 641x360 is refused; the palette format
    // has no such limit.
    if (!format.palette && (width % 2 != 0 || height % 2 != 0)) {
        error = std::string(format.what) + " needs an even width and height";
        return false;
    }
    if (format.palette && palette.colours.empty()) {
        error = "no palette for the GIF";
        return false;
    }

    struct stat existing {};
    // A device or a pipe cannot be renamed onto; it is written as it is and never removed.
    v.renameAtEnd = stat(path.c_str(), &existing) != 0 || S_ISREG(existing.st_mode);
    // In process 1234, out.mp4 is written as out.mp4.partial-1234, in the same directory so that
    // the final rename need not cross file systems.
    v.writtenPath = v.renameAtEnd ? path + ".partial-" + std::to_string(getpid()) : path;

    // The container is given by name, as the temporary name no longer ends in anything it could be
    // guessed from.
    if (avformat_alloc_output_context2(&v.muxer, nullptr, format.muxer, v.writtenPath.c_str()) <
            0 ||
        v.muxer == nullptr) {
        error = std::string("no ") + format.muxer + " container in this system's FFmpeg libraries";
        return false;
    }
    v.codec = avcodec_alloc_context3(encoder);
    v.frame = av_frame_alloc();
    v.packet = av_packet_alloc();
    AVStream* stream = avformat_new_stream(v.muxer, nullptr);
    if (v.codec == nullptr || v.frame == nullptr || v.packet == nullptr || stream == nullptr) {
        error = "out of memory";
        release(v);
        return false;
    }

    AVCodecContext* c = v.codec;
    c->width = width;
    c->height = height;
    // One tick per frame, which lets writeVideoFrame use its frame counter as the timestamp.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = format.palette ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
    c->thread_count = 0; // as many as the encoder finds useful
    AVDictionary* options = nullptr;
    if (std::string(format.encoder) == "libx264") {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "20", 0);
        // At most ten seconds between key frames: 300 frames at 30 fps.
        c->gop_size = 10 * fps;
    } else if (std::string(format.encoder) == "libvpx-vp9") {
        // Realtime speed: the encoder must keep up with parallel rendering.
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "crf", "32", 0);
        // For libvpx-vp9, crf means constant quality only when the bit rate is 0; otherwise the
        // rate caps it.
        c->bit_rate = 0;
        c->gop_size = 10 * fps;
    }
    if (!format.palette) {
        // These only label the stream. They match what swscale produces by default, BT.601 in
        // limited range, so a change to the scaler's colours needs the same change here, or
        // players show shifted colours.
        c->colorspace = AVCOL_SPC_SMPTE170M;
        c->color_primaries = AVCOL_PRI_SMPTE170M;
        c->color_trc = AVCOL_TRC_SMPTE170M;
        c->color_range = AVCOL_RANGE_MPEG;
    }
    // Such containers keep the codec's headers once, apart from the frames; the flag has to be set
    // before avcodec_open2 to take effect.
    if (v.muxer->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(c, encoder, &options);
    av_dict_free(&options);
    if (opened < 0) {
        error = std::string("cannot start the ") + format.what + " encoder: " + avError(opened);
        release(v);
        return false;
    }
    // Copied after opening, because the encoder fills in its header data only then.
    avcodec_parameters_from_context(stream->codecpar, c);
    stream->time_base = c->time_base;
    stream->avg_frame_rate = c->framerate;

    v.frame->format = c->pix_fmt;
    v.frame->width = width;
    v.frame->height = height;
    if (av_frame_get_buffer(v.frame, 0) < 0) {
        error = "out of memory";
        release(v);
        return false;
    }
    if (format.palette) {
        v.palette = palette;
    } else {
        v.scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height,
                                  AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (v.scaler == nullptr) {
            error = "no colour conversion to YUV";
            release(v);
            return false;
        }
    }

    const int io = avio_open(&v.muxer->pb, v.writtenPath.c_str(), AVIO_FLAG_WRITE);
    if (io < 0) {
        error = "cannot write " + path + ": " + avError(io);
        v.muxer->pb = nullptr;
        release(v);
        return false;
    }
    AVDictionary* muxOptions = nullptr;
    // The index first, so a player can start before it has the whole file.
    if (std::string(format.muxer) == "mp4") av_dict_set(&muxOptions, "movflags", "+faststart", 0);
    const int header = avformat_write_header(v.muxer, &muxOptions);
    av_dict_free(&muxOptions);
    if (header < 0) {
        error = "cannot write " + path + ": " + avError(header);
        abandonVideo(v);
        return false;
    }
    return true;
}

bool writeVideoFrame(VideoEncoder& v, const unsigned char* rgb, std::string& error) {
    // The encoder may still hold the last frame's buffer; in that case this gives us a buffer of
    // our own, so queued frames are not overwritten.
    if (av_frame_make_writable(v.frame) < 0) {
        error = "out of memory";
        return false;
    }
    if (v.scaler != nullptr) {
        const uint8_t* planes[1] = {rgb};
        const int strides[1] = {v.width * 3};
        sws_scale(v.scaler, planes, strides, 0, v.height, v.frame->data, v.frame->linesize);
    } else {
        mapToPalette(v.palette, rgb, v.width, v.height, v.frame->data[0], v.frame->linesize[0]);
        auto* colours = reinterpret_cast<std::uint32_t*>(v.frame->data[1]);
        // The PAL8 palette plane has 256 entries; those past the palette become opaque black, and
        // the lookup table never yields their indices.
        for (std::size_t i = 0; i < 256; ++i) {
            colours[i] = i < v.palette.colours.size() ? v.palette.colours[i] : 0xFF000000u;
        }
    }
    v.frame->pts = v.frames++;
    const int sent = avcodec_send_frame(v.codec, v.frame);
    if (sent < 0) {
        error = "the encoder failed: " + avError(sent);
        return false;
    }
    if (!drain(v, error)) return false;
    // Writes are buffered and their errors stay in pb, so a full disk may show only here.
    if (v.muxer->pb != nullptr && v.muxer->pb->error < 0) {
        error = "cannot write " + v.path + ": " + avError(v.muxer->pb->error);
        return false;
    }
    return true;
}

bool finishVideo(VideoEncoder& v, std::string& error) {
    // A null frame tells the encoder that no more will come; drain then collects the frames it was
    // holding back.
    const int sent = avcodec_send_frame(v.codec, nullptr);
    if (sent < 0 && sent != AVERROR_EOF) {
        error = "the encoder failed: " + avError(sent);
        abandonVideo(v);
        return false;
    }
    if (!drain(v, error)) {
        abandonVideo(v);
        return false;
    }
    const int trailer = av_write_trailer(v.muxer);
    int closed = 0;
    if (trailer >= 0) {
        // Flushed first so that a failure of the last buffered bytes shows in pb's error; a full
        // disk must be noticed before the rename replaces an earlier file.
        avio_flush(v.muxer->pb);
        closed = v.muxer->pb->error;
        if (closed >= 0) closed = avio_closep(&v.muxer->pb);
    }
    if (trailer < 0 || closed < 0) {
        error = "cannot write " + v.path + ": " + avError(trailer < 0 ? trailer : closed);
        abandonVideo(v);
        return false;
    }
    release(v);
    if (v.renameAtEnd && std::rename(v.writtenPath.c_str(), v.path.c_str()) != 0) {
        error = "cannot write " + v.path + ": " + std::strerror(errno);
        std::remove(v.writtenPath.c_str());
        return false;
    }
    return true;
}

// Closes before removing. A device or pipe written directly is left in place, and clearing the
// name keeps a repeated call from removing anything.
void abandonVideo(VideoEncoder& v) {
    release(v);
    if (v.renameAtEnd && !v.writtenPath.empty()) std::remove(v.writtenPath.c_str());
    v.writtenPath.clear();
}

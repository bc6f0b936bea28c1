#pragma once
// A video file written frame by frame through FFmpeg's libraries: H.264 in MP4, VP9 in WebM, or
// an animated GIF on a palette made from sample frames.

#include "video/palette.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// What a file name's ending asks for.
struct VideoFormat {
    const char* ending = "";    // file name ending, with its dot
    const char* muxer = "";     // libavformat's name of the container
    const char* encoder = "";   // libavcodec's name of the encoder
    const char* codecName = ""; // the codec as ffprobe names it
    const char* what = "";      // for messages: "H.264 (libx264)"
    bool palette = false;       // true: frames are mapped onto a palette (GIF)
};

// The format for `path` by its ending (.mp4, .webm, .gif; any case); null for any other.
const VideoFormat* videoFormatFor(const std::string& path);

// Used by one thread from openVideo to finishVideo or abandonVideo.
struct VideoEncoder {
    AVFormatContext* muxer = nullptr; // null unless open
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;     // the frame handed to the encoder, in the encoder's pixel format
    AVPacket* packet = nullptr;   // reused for every packet
    SwsContext* scaler = nullptr; // RGB to the encoder's format; null for the palette formats
    Palette palette;              // GIF only
    int width = 0, height = 0;    // pixels; 0 until open
    std::int64_t frames = 0;      // frames handed over so far
    std::string path;             // the name asked for
    std::string writtenPath;      // where the bytes go: a temporary name beside `path`, or `path`
    bool renameAtEnd = false;     // true: writtenPath becomes path once the file is complete
};

// Opens the file and the encoder for width x height RGB frames at `fps` frames per second.
// A regular file is written under a temporary name beside `path` and takes its name only when
// complete, so a failure never leaves a partial file nor harms one already there; a device or
// pipe is written directly. `palette` is used by the palette formats only. On false `error`
// says why and nothing is left behind.
bool openVideo(VideoEncoder& video, const VideoFormat& format, const std::string& path, int width,
               int height, int fps, const Palette& palette, std::string& error);
// Encodes one frame: width * height * 3 bytes, R, G, B, top row first.
bool writeVideoFrame(VideoEncoder& video, const unsigned char* rgb, std::string& error);
// Drains the encoder, completes the container and gives the file its name.
bool finishVideo(VideoEncoder& video, std::string& error);
// Closes without completing and removes what was written.
void abandonVideo(VideoEncoder& video);

// Where the bytes of an input come from, made ready for libsndfile. A file is read where it
// lies. A stream (a pipe, a FIFO, standard input from either) is handed on as a stream when its
// format can be read that way, and otherwise first copied whole into an unnamed temporary file
// (FLAC, for one, wants to seek), a piece at a time, so that memory stays the same whatever the
// length.
#pragma once

#include <memory>
#include <string>

namespace vorbel::render {

class InputSource {
public:
    // The path "-" is standard input. Throws RenderError naming the input as shownName: missing,
    // a folder, unreadable, empty, or a stream that cannot be kept. A FIFO without a writer is
    // waited for until one comes or a stop is asked for.
    InputSource(const std::string& path, const std::string& shownName);
    ~InputSource();
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    // What libsndfile reads; stays owned by the source.
    int descriptor() const { return readable_; }
    // A file (given, or made of a stream), which libsndfile may seek in.
    bool isFile() const { return feed_ == nullptr; }
    // A file made of a stream.
    bool isCopy() const { return readable_ != original_ && !feed_; }
    // The reason reading the stream failed, 0 while it did not.
    int streamError() const;
    // Ends the stream at once, so that a read waiting for it returns its end.
    void endStream();

private:
    struct Feed;

    void prepare();
    void release();

    std::string shownName_;
    // The file or stream as opened; the stream's end is read from it.
    int original_ = -1;
    int readable_ = -1;
    // The thread that passes a stream on, after the bytes read to tell its format.
    std::unique_ptr<Feed> feed_;
};

} // namespace vorbel::render

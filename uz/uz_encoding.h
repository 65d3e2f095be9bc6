#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uz/huffman_stage.h"
#include "uz/move_to_front.h"

// One package on its way into its .uz file, in stages whose tasks run side by side: the runs
// of equal bytes (in pieces cut between runs), the block sort (a block a task), move-to-front
// (each block from the list the blocks before it leave, a block a task, its codes counted),
// then the codes (a block a task, from the bit where the block before it ends). Every task of a
// stage runs, in any order and on any thread, before Advance joins them into the next stage.
// What is made is the same bytes as the game's tool makes, however the tasks ran.
//
// It holds the package's stream once through the stages: the code tree at the head of the
// file is made of the whole stream's counts. Each task works on a block or a piece.
class UzEncoding {
  public:
    // `name` in the file's ANSI bytes. The first form keeps `bytes`, the second only looks at
    // them, and they must outlive it.
    UzEncoding(std::string_view name, std::string bytes);
    UzEncoding(std::string_view name, std::string_view bytes);

    bool done() const { return stage_ == Stage::Done; }
    // The stage's tasks.
    int tasks() const;
    // Runs a task of the stage; it throws nothing, and a failure comes out of Advance.
    void Run(int task) noexcept;
    // Joins the tasks of the stage and readies the next: done, or throws what a task threw
    // (bad_alloc), and then nothing more runs.
    void Advance();

    // The file, once done, its blocks' codes joined; it is handed on, not copied. Once only.
    std::string TakeFile();

  private:
    enum class Stage { Runs, Sort, MoveToFront, Codes, Done };
    void Begin(std::string_view name, std::string_view bytes);
    void BeginRuns();
    void RunTask(int task);

    Stage stage_ = Stage::Runs;
    std::string head_;  // signature and name
    std::string owned_;
    std::string_view input_;

    std::vector<size_t> pieceStarts_;  // runs: where each piece of the input begins
    std::vector<std::string> pieces_;
    std::vector<size_t> pieceAt_;  // where each piece's runs begin in the stream
    size_t runsSize_ = 0;
    // A block each, from the sort on: its header and column, then its move-to-front places.
    std::vector<std::string> blocks_;
    std::vector<UsedValues> used_;
    std::vector<MoveToFrontList> lists_;  // the list each block starts from
    std::vector<ByteCounts> counts_;
    std::unique_ptr<HuffmanCodes> codes_;  // once the whole stream is counted
    std::vector<uint64_t> bitsAt_;         // where each block's codes begin in the stream
    std::vector<uint64_t> bits_;
    std::vector<std::string> encoded_;
    std::vector<std::exception_ptr> failures_;
    std::string file_;
};

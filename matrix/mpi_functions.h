// The few MPI operations of the distributed solve, reached through the
// companion library libtovalix_mpi.so (the plug-in's only link to MPI),
// loaded only when a launcher started the process or MPI is already in it.
#pragma once

#include <cstdint>

namespace tovalix {

// Every operation works on MPI_COMM_WORLD.
struct MpiFunctions {
    bool (*initialized)();
    // MPI_Init_thread with MPI_THREAD_SERIALIZED; true on success.
    bool (*init)();
    // MPI_Finalize unless MPI was finalised already.
    void (*finalize)();
    int (*rank)();
    int (*size)();
    // MPI_Bcast from rank 0 of `bytes` bytes (sent in pieces below INT_MAX).
    void (*broadcast)(void* data, uint64_t bytes);
    // MPI_Allgather of one word (one int) per rank into all[0 .. size).
    void (*gather_words)(uint64_t mine, uint64_t* all);
    void (*gather_ints)(int mine, int* all);
    // MPI_Allgatherv of bytes: rank r's `lengths[r]` bytes land at all + displs[r].
    void (*gather_bytes)(const char* mine, int length, char* all, const int* lengths, const int* displs);
    // The logical and of every rank's flag (MPI_Allreduce with MPI_LAND).
    bool (*all_true)(bool mine);
};

// The symbol the companion exports: fills the table.
extern "C" typedef void TovalixMpiEntry(MpiFunctions* out);
inline constexpr const char* kMpiCompanion = "libtovalix_mpi.so";
inline constexpr const char* kMpiEntry = "tovalix_mpi_functions";

}  // namespace tovalix

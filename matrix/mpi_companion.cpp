// The MPI companion library: the distributed solve's MPI calls, loaded when a
// launcher started the process (or MPI is already in it).
// The C interface only: the deprecated C++ bindings need a library of their own.
#define OMPI_SKIP_MPICXX 1
#define MPICH_SKIP_MPICXX 1
#include <mpi.h>

#include <algorithm>
#include <climits>

#include "matrix/mpi_functions.h"

namespace {

bool initialized() {
    int flag = 0;
    MPI_Initialized(&flag);
    return flag != 0;
}

bool init() {
    int provided = 0;
    return MPI_Init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided) == MPI_SUCCESS;
}

void finalize() {
    int finalized = 0;
    MPI_Finalized(&finalized);
    if (!finalized) MPI_Finalize();
}

int rank() {
    int r = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &r);
    return r;
}

int size() {
    int s = 1;
    MPI_Comm_size(MPI_COMM_WORLD, &s);
    return s;
}

// Every rank must pass the same byte count so the pieces match. MPI_Bcast takes an int count, so
// the data goes out in pieces of at most INT_MAX / 2 bytes: 3221225472 bytes become three pieces
// of 1073741823 and one of 3. Zero bytes makes no call.
void broadcast(void* data, uint64_t bytes) {
    char* at = static_cast<char*>(data);
    for (uint64_t done = 0; done < bytes;) {
        const int piece = static_cast<int>(std::min<uint64_t>(bytes - done, INT_MAX / 2));
        MPI_Bcast(at + done, piece, MPI_CHAR, 0, MPI_COMM_WORLD);
        done += static_cast<uint64_t>(piece);
    }
}

void gather_words(uint64_t mine, uint64_t* all) {
    // Collective: every rank must call it, and all must have room for size() words.
    MPI_Allgather(&mine, 1, MPI_UINT64_T, all, 1, MPI_UINT64_T, MPI_COMM_WORLD);
}

void gather_ints(int mine, int* all) { MPI_Allgather(&mine, 1, MPI_INT, all, 1, MPI_INT, MPI_COMM_WORLD); }

void gather_bytes(const char* mine, int length, char* all, const int* lengths, const int* displs) {
    // Every rank must pass the same lengths and displs, with its own length equal to
    // lengths[rank()].
    MPI_Allgatherv(mine, length, MPI_CHAR, all, lengths, displs, MPI_CHAR, MPI_COMM_WORLD);
}

bool all_true(bool mine) {
    int flag = mine ? 1 : 0;
    // MPI_LAND is applied to an int. MPI_IN_PLACE makes flag both this rank's input and the
    // result.
    MPI_Allreduce(MPI_IN_PLACE, &flag, 1, MPI_INT, MPI_LAND, MPI_COMM_WORLD);
    return flag != 0;
}

}  // namespace

// Fills the caller's table in MpiFunctions' field order. C linkage and default visibility keep the
// name unmangled and exported, so it can be found by kMpiEntry.
extern "C" __attribute__((visibility("default"))) void tovalix_mpi_functions(tovalix::MpiFunctions* out) {
    *out = tovalix::MpiFunctions{&initialized, &init, &finalize, &rank, &size, &broadcast,
                                 &gather_words, &gather_ints, &gather_bytes, &all_true};
}

// Loading each module (0 mono, 1 stereo) as a host's first dlopen of it does: in a child process made for
// each iteration, which loads the module with everything it needs and ends. The child starts with this
// program's libraries (the platform layer among them) loaded, as a host tool does; the fork and the wait
// are part of every iteration.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const Modules[] = {ZM_DX_MONO_MODULE, ZM_DX_STEREO_MODULE};

void BM_ModuleLoadsInAFreshProcess(benchmark::State& state)
{
    const char* path = Modules[state.range(0)];
    // A module loaded here already would be found loaded in every child.
    if (void* loaded = dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(loaded);
        state.SkipWithError("the module is loaded in this process; run this benchmark on its own");
        return;
    }
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0)
            _exit(dlopen(path, RTLD_NOW | RTLD_LOCAL) != nullptr ? 0 : 1);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the module does not load");
            return;
        }
    }
}
BENCHMARK(BM_ModuleLoadsInAFreshProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

/*
 * Runs the kernel window modally: it is activated before showing and closed with Fechar once the
 * modal returns.
 */
#include "kernel/kernel_chain.h"

#include "shell/window_host.h"

namespace tolmex::kernel {

void RunKernelChain(KernelWindows& windows, shell::WindowHost& host) {
  windows.form1.Activate();
  host.ShowModal(windows.form1);
  windows.form1.Fechar();
}

}  // namespace tolmex::kernel

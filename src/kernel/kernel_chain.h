#pragma once
// The "Estimador kernel de densidades" command: the "Kernel estimator" window, shown
// modally; from it the kernel choice, the plot window and the report. Runs over the
// WindowHost and the Prompter, so it runs in a test with a scripted user and in the batch
// runner.
#include "kernel/kernel_forms.h"

namespace tolmex::kernel {

// The windows of the procedure with the state they share, created once.
struct KernelWindows {
  KernelWindows(data::TableSource& source, shell::Prompter& prompter, shell::WindowHost& host,
                shell::Report& mainReport)
      : hkf(state),
        plot(state, source, prompter, host, hkf),
        form1(state, source, prompter, host, mainReport, hkf, plot) {}
  KernelState state;
  TH_K_F hkf;
  TKern_densit plot;
  TKern_form1 form1;
};

// Shows "Kernel estimator" modally (seeding the generator first); its closing releases the
// sample and the estimate.
void RunKernelChain(KernelWindows& windows, shell::WindowHost& host);

}  // namespace tolmex::kernel

// The one source of the targets that build a precompiled header for the
// others to reuse (fc_pch, fc_pch_test in cmake/Layer.cmake): a target needs
// a source to have a compile step.

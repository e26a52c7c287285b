#pragma once

namespace fc {

// A linked GL program from its two GLSL stages, or 0 when a stage does not
// compile or the program does not link (one error line: "<owner>: shader
// '<label>' does not compile: ..." or "... program '<label>' does not link:
// ..."). Needs the GL context current. The name is a plain unsigned, so this
// header needs no GL header.
unsigned LinkGlProgram(const char* vertex, const char* fragment, const char* owner, const char* label);

}  // namespace fc

/*
 * Exposes OpenGL to scripts by registering type names, constants and functions, in that order
 * because later declarations use the earlier names. Constants and directly callable functions come
 * from macro tables, while the light and material array setters go through wrappers, since a
 * script passes an array object where OpenGL wants a bare pointer. The calls act on the OpenGL
 * context current on the calling thread.
 */
#include "Common/Pellit/AngelScriptEngine/OpenGLBinding.h"

#include <GL/gl.h>
#include <scriptarray.h>

#include <cstring>

namespace Pellit::AngelScriptEngine {

namespace {

#include "Common/Pellit/AngelScriptEngine/OpenGLBindingTable.inc"

struct SConstant
{
    const char* declaration;
    GLenum value;
};

// The # operator keeps the name as spelled while value expands to its number, so an entry (GLenum,
// GL_LIGHT0, GL_LIGHT0) yields "const GLenum GL_LIGHT0" and the value of GL_LIGHT0.
#define ZM_GL_CONSTANT_ENTRY(type, name, value) {"const " #type " " #name, static_cast<GLenum>(value)},
// The engine keeps the address of each value, so the table must outlive every engine. It is not
// const because registration takes a plain void pointer; the "const" in the declarations stops
// scripts from writing.
SConstant constants[] = {ZM_GL_CONSTANTS(ZM_GL_CONSTANT_ENTRY)};
#undef ZM_GL_CONSTANT_ENTRY

// How many values a light or material parameter reads; the array setters hand the library no array
// shorter than that.
asUINT ValuesNeeded(GLenum pname)
{
    switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
        return 4;
    case GL_SPOT_DIRECTION:
    case GL_COLOR_INDEXES:
        return 3;
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
    case GL_SHININESS:
        return 1;
    default:
        return 4; // an unknown name may read up to four values
    }
}

// T must match the element type of the registered array, as At returns an untyped pointer. Three
// values pass for GL_SPOT_DIRECTION but are refused for GL_POSITION, which needs four. Null tells
// the caller to skip the OpenGL call; the exception ends the script after the wrapper returns.
template <class T>
const T* ArrayValues(const AngelScript::CScriptArray& values, GLenum pname)
{
    if (values.GetSize() < ValuesNeeded(pname)) {
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException("Array too short for the parameter");
        return nullptr;
    }
    return static_cast<const T*>(values.At(0));
}

void ScriptLightfv(GLenum light, GLenum pname, const AngelScript::CScriptArray& values)
{
    if (const GLfloat* data = ArrayValues<GLfloat>(values, pname))
        glLightfv(light, pname, data);
}

void ScriptLightiv(GLenum light, GLenum pname, const AngelScript::CScriptArray& values)
{
    if (const GLint* data = ArrayValues<GLint>(values, pname))
        glLightiv(light, pname, data);
}

void ScriptMaterialfv(GLenum face, GLenum pname, const AngelScript::CScriptArray& values)
{
    if (const GLfloat* data = ArrayValues<GLfloat>(values, pname))
        glMaterialfv(face, pname, data);
}

void ScriptMaterialiv(GLenum face, GLenum pname, const AngelScript::CScriptArray& values)
{
    if (const GLint* data = ArrayValues<GLint>(values, pname))
        glMaterialiv(face, pname, data);
}

} // namespace

void RegisterOpenGLBinding(asIScriptEngine* engine)
{
    // A library built for maximum portability has no native calling conventions, so the
    // asCALL_CDECL registrations below could not work; nothing is registered then.
    if (engine == nullptr || std::strstr(asGetLibraryOptions(), "AS_MAX_PORTABILITY") != nullptr)
        return;

    engine->RegisterTypedef("GLenum", "uint");
    engine->RegisterTypedef("GLboolean", "uint8");
    engine->RegisterTypedef("GLbitfield", "uint");
    engine->RegisterTypedef("GLbyte", "int8");
    engine->RegisterTypedef("GLshort", "int16");
    engine->RegisterTypedef("GLint", "int");
    engine->RegisterTypedef("GLsizei", "int");
    engine->RegisterTypedef("GLubyte", "uint8");
    engine->RegisterTypedef("GLushort", "uint16");
    engine->RegisterTypedef("GLuint", "uint");
    engine->RegisterTypedef("GLfloat", "float");
    engine->RegisterTypedef("GLclampf", "float");
    engine->RegisterTypedef("GLdouble", "double");
    engine->RegisterTypedef("GLclampd", "double");

    for (SConstant& constant : constants)
        engine->RegisterGlobalProperty(constant.declaration, &constant.value);

// asFUNCTION erases the function's type, so the compiler cannot compare a declaration with the C
// signature. A mismatch in the table would pass wrong arguments at run time.
#define ZM_GL_FUNCTION_ENTRY(declaration, name)                                                                        \
    engine->RegisterGlobalFunction(declaration, asFUNCTION(name), asCALL_CDECL);
    ZM_GL_FUNCTIONS(ZM_GL_FUNCTION_ENTRY)
#undef ZM_GL_FUNCTION_ENTRY

    engine->RegisterGlobalFunction("void glLightfv(GLenum light, GLenum pname, const array<GLfloat>& ) ",
                                   asFUNCTION(ScriptLightfv), asCALL_CDECL);
    // The array type must already be registered, and its element type here must agree with the T
    // its wrapper uses: GLint for the iv forms, GLfloat for the fv forms.
    engine->RegisterGlobalFunction("void glLightiv(GLenum light, GLenum pname, const array<GLint>& ) ",
                                   asFUNCTION(ScriptLightiv), asCALL_CDECL);
    engine->RegisterGlobalFunction("void glMaterialfv(GLenum light, GLenum pname, const array<GLfloat>& ) ",
                                   asFUNCTION(ScriptMaterialfv), asCALL_CDECL);
    engine->RegisterGlobalFunction("void glMaterialiv(GLenum light, GLenum pname, const array<GLint>& ) ",
                                   asFUNCTION(ScriptMaterialiv), asCALL_CDECL);
}

} // namespace Pellit::AngelScriptEngine

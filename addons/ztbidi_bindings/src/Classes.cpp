/*
 * Defines host classes from ClassDef tables and binds each method call to its instance. The
 * constructor wraps a heap-allocated shared pointer to the made Instance in the host object, then
 * tags the object with the class's tag. unwrap_method_call checks that tag before unwrapping and
 * returns a copy of the shared pointer. An instance therefore lives until its host object is
 * finalised and every call holding a copy has let go.
 */
#include "Classes.h"

#include <vector>

#include "NapiUtil.h"

namespace ztbidi_bindings {
namespace {

using Held = std::shared_ptr<Instance>;

void finalize(napi_env, void *data, void *)
{
    // This frees only the host object's share; the Instance itself is freed once the last call's
    // copy is gone too.
    delete static_cast<Held *>(data);
}

napi_value construct(napi_env env, napi_callback_info info)
{
    size_t argc = 3;
    napi_value args[3] = {nullptr, nullptr, nullptr};
    napi_value self;
    void *data;
    napi_get_cb_info(env, info, &argc, args, &self, &data);
    // export_class passes the ClassDef as the constructor's data.
    const ClassDef *cls = static_cast<const ClassDef *>(data);
    napi_value new_target = nullptr;
    napi_get_new_target(env, info, &new_target);
    if (!new_target) {
        zt_addon::throw_text(env, std::string("Class constructor ") + cls->name + " cannot be invoked without 'new'");
        return nullptr;
    }
    // Missing constructor arguments read as undefined, so an absent debugLog fails the boolean
    // conversion.
    for (size_t i = argc; i < 3; ++i) {
        napi_get_undefined(env, &args[i]);
    }
    bool debug_log = false;
    if (!zt_addon::get_bool(env, args[0], "debugLog", debug_log)) {
        return nullptr;
    }
    // The two arguments after debugLog go to the class's own maker.
    Instance *made = cls->make(env, debug_log, args + 1, 2);
    if (!made) {
        return nullptr;
    }
    Held *instance = new Held(made);
    napi_status status = napi_wrap(env, self, instance, finalize, nullptr, nullptr);
    if (status == napi_ok) {
        status = napi_type_tag_object(env, self, &cls->tag);
    }
    if (status != napi_ok) {
        void *taken = nullptr;
        // If napi_wrap failed, removal fails and the pointer is freed here. If only the tag
        // failed, removal hands the pointer back in `taken`, which is freed and never reaches
        // finalize.
        if (napi_remove_wrap(env, self, &taken) != napi_ok || taken) {
            delete instance;
        }
        zt_addon::throw_status(env, status, std::string("Failed to wrap the native instance of ") + cls->name);
        return nullptr;
    }
    return self;
}

} // namespace

std::shared_ptr<Instance> unwrap_method_call(napi_env env, napi_callback_info info, const ClassDef &cls, size_t argc,
                                             MethodCall &call)
{
    call.env = env;
    size_t given = argc;
    // `argc` must not exceed the ten slots of call.args.
    napi_get_cb_info(env, info, &given, call.args, &call.self, nullptr);
    for (size_t i = given; i < argc; ++i) {
        napi_get_undefined(env, &call.args[i]);
    }
    bool tagged = false;
    void *data = nullptr;
    napi_valuetype type = napi_undefined;
    // The tag check comes before napi_unwrap, so an object wrapped by another class fails here
    // instead of being cast to this class's instance type.
    if (napi_typeof(env, call.self, &type) == napi_ok && type == napi_object &&
        napi_check_object_type_tag(env, call.self, &cls.tag, &tagged) == napi_ok && tagged &&
        napi_unwrap(env, call.self, &data) == napi_ok && data) {
        return *static_cast<Held *>(data);
    }
    zt_addon::throw_error(
        env, std::string("Failed to unwrap exclusive reference of `") + cls.name + "` type from napi value.",
        "InvalidArg");
    return nullptr;
}

Instance *make_plain_instance(napi_env, bool debug_log, napi_value *, size_t)
{
    Instance *instance = new Instance();
    instance->debug_log = debug_log;
    return instance;
}

bool export_class(napi_env env, napi_value exports, const ClassDef &cls)
{
    std::vector<napi_property_descriptor> props;
    for (size_t i = 0; i < cls.method_count; ++i) {
        napi_property_descriptor p{};
        p.utf8name = cls.methods[i].name;
        p.method = cls.methods[i].callback;
        p.attributes = napi_property_attributes(napi_writable | napi_enumerable | napi_configurable);
        props.push_back(p);
    }
    // The methods go on the prototype as plain functions, so that a call on
    // a foreign object reaches the unwrap check and gets its error.
    napi_value ctor, prototype;
    if (napi_define_class(env, cls.name, NAPI_AUTO_LENGTH, construct, const_cast<ClassDef *>(&cls), 0, nullptr,
                          &ctor) != napi_ok ||
        napi_get_named_property(env, ctor, "prototype", &prototype) != napi_ok ||
        (!props.empty() && napi_define_properties(env, prototype, props.size(), props.data()) != napi_ok) ||
        napi_set_named_property(env, exports, cls.name, ctor) != napi_ok) {
        zt_addon::throw_text(env, std::string("Failed to define class `") + cls.name + "`");
        return false;
    }
    return true;
}

} // namespace ztbidi_bindings

/* The API library is made of its components' archives; it has no source of its own. */
typedef int zt_api_library_has_no_own_source;

# Every target links this: language level, warnings and Qt strictness in one place.
add_library(punchbook_common INTERFACE)
target_compile_features(punchbook_common INTERFACE cxx_std_20)
target_compile_options(punchbook_common INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(punchbook_common INTERFACE
    QT_NO_FOREACH
    QT_NO_URL_CAST_FROM_STRING
    QT_DISABLE_DEPRECATED_BEFORE=0x060000)

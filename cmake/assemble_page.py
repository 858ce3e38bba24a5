"""Writes the program's page: the shell with its placeholder replaced by the WebAssembly (base64, in an
element the page's script decodes, so that the browser does not parse it as script), the Emscripten
runtime and the page's script.

    assemble_page.py SHELL PAGE_SCRIPT RUNTIME WASM OUTPUT
"""

import base64
import os
import sys


def main():
    shell_path, script_path, runtime_path, wasm_path, output = sys.argv[1:]
    with open(shell_path) as f:
        shell = f.read()
    with open(script_path) as f:
        script = f.read()
    with open(runtime_path) as f:
        runtime = f.read()
    with open(wasm_path, "rb") as f:
        wasm = base64.b64encode(f.read()).decode()
    for name, text in (("the page's script", script), ("the runtime", runtime)):
        if "</script" in text:
            sys.exit("%s holds </script and cannot be inlined" % name)
    if shell.count("<!-- SCRIPTS -->") != 1:
        sys.exit("%s needs one <!-- SCRIPTS --> placeholder" % shell_path)
    scripts = ('<script type="application/wasm" id="morvello-wasm">%s</script>\n<script>\n%s\n</script>\n'
               "<script>\n%s\n</script>" % (wasm, runtime, script))
    with open(output + ".tmp", "w") as f:
        f.write(shell.replace("<!-- SCRIPTS -->", scripts))
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()

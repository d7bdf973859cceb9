"""Writing the kit: a file is rewritten only when its bytes change, and each step keeps a
stamp listing what it made, so the next run can delete what it no longer makes."""

import os


def write_if_changed(path, data):
    """Writes data to path unless the file already holds exactly these bytes; True if written."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)
    return True


def update_stamp(stamp, names):
    """Deletes the files beside the stamp that its last run made and this one did not, then
    writes names into it, one a line."""
    folder = os.path.dirname(stamp)
    keep = set(names)
    try:
        with open(stamp, encoding="utf-8") as f:
            made_before = f.read().splitlines()
    except FileNotFoundError:
        made_before = []
    for name in made_before:
        path = os.path.join(folder, name)
        if name and name not in keep and os.path.exists(path):
            os.remove(path)
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name in names))

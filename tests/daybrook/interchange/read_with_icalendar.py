#!/usr/bin/python3
"""Reads an iCalendar file with python-icalendar, an independent reader, and
prints the fields of each item as JSON, in the form of the tests' ItemFields:
dates as "D:YYYY-MM-DD" (a day) or "T:" and the UTC time, alarms as the
action and the seconds from the start (or the UTC time), people as
"organizer|attendee NAME <ADDRESS>".

python-icalendar 4.0.3 resolves the escapes of a text in several passes, so
a backslash before "n", "," or ";" reads wrongly ("C:\\new" gives a line
break). Texts are therefore taken from its content lines, which it reads and
unfolds itself, and unescaped here in one pass (RFC 5545 3.3.11).

Usage: read_with_icalendar.py FILE
"""
import datetime
import json
import sys

import icalendar
import pytz

KINDS = {"VEVENT": "Appointment", "VTODO": "ToDo", "VJOURNAL": "Note"}
PRIORITIES = {1: "veryhigh", 2: "high", 3: "high", 4: "high", 5: "normal", 6: "low", 7: "low", 8: "low", 9: "verylow"}
ACTIONS = {"DISPLAY": "display", "AUDIO": "sound", "EMAIL": "email", "PROCEDURE": "url"}


def moment(value):
    if value is None:
        return ""
    value = value.dt if hasattr(value, "dt") else value
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            raise ValueError("floating time %s" % value)
        return "T:" + value.astimezone(pytz.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    return "D:" + value.strftime("%Y-%m-%d")


def unescaped(value):
    out = []
    i = 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            i += 1
            c = "\n" if value[i] in "nN" else value[i]
        out.append(c)
        i += 1
    return "".join(out)


def raw_value(line):
    """The value of a content line as written: after the first ":" outside quotes."""
    quoted = False
    for i, c in enumerate(line):
        if c == '"':
            quoted = not quoted
        elif c == ":" and not quoted:
            return line[i + 1:]
    return ""


def raw_texts(data):
    """The escaped text values of each item, in order, from the content lines."""
    items = []
    depth = []
    for line in icalendar.cal.Contentlines.from_ical(data.decode("utf-8")):
        if not line:
            continue
        name, params, value = line.parts()
        if name not in ("BEGIN", "END"):
            value = raw_value(str(line))
        if name == "BEGIN":
            depth.append(value)
            if value in KINDS:
                items.append({})
        elif name == "END":
            depth.pop()
        elif depth and depth[-1] in KINDS and name in ("SUMMARY", "DESCRIPTION", "LOCATION", "UID"):
            items[-1][name] = value
    return items


def text(component, name, raw):
    return unescaped(raw[name]) if name in raw else ""


def rule_text(rule):
    parts = ["freq=" + rule["FREQ"][0].lower(), "interval=%d" % (rule.get("INTERVAL", [1])[0])]
    if "COUNT" in rule:
        parts.append("count=%d" % rule["COUNT"][0])
    if "UNTIL" in rule:
        parts.append("until=" + moment(rule["UNTIL"][0]))
    if "BYDAY" in rule:
        parts.append("byday=" + ",".join(day.lower() for day in rule["BYDAY"]))
    for name in ("BYMONTH", "BYMONTHDAY", "BYYEARDAY", "BYWEEKNO", "BYSETPOS"):
        if name in rule:
            parts.append(name.lower() + "=" + ",".join(str(v) for v in rule[name]))
            break
    parts.append("wkst=" + rule.get("WKST", ["MO"])[0].lower())
    return ";".join(parts)


def seconds(delta):
    return int(delta.total_seconds())


def people(component):
    result = []
    for kind in ("ORGANIZER", "ATTENDEE"):
        values = component.get(kind)
        if values is None:
            continue
        for value in values if isinstance(values, list) else [values]:
            name = value.params.get("CN", "")
            result.append("%s %s <%s>" % (kind.lower(), name, str(value)))
    return result


def fields(component, raw):
    kind = KINDS[component.name]
    start = component.get("DTSTART")
    end = component.get("DTEND")
    if end is None and start is not None and kind == "Appointment" and component.get("DURATION") is not None:
        end = start.dt + component.get("DURATION").dt
    item = {
        "kind": kind,
        "uid": text(component, "UID", raw),
        "summary": text(component, "SUMMARY", raw),
        "note": text(component, "DESCRIPTION", raw),
        "location": text(component, "LOCATION", raw),
        "start": moment(start),
        "end": moment(end),
        "due": moment(component.get("DUE")),
        "created": moment(component.get("DTSTAMP")),
        "sequence": str(component.get("SEQUENCE", 0)),
        "priority": PRIORITIES.get(int(component.get("PRIORITY", 0)), ""),
        "status": str(component.get("STATUS", "")).lower(),
        "rule": rule_text(component["RRULE"]) if "RRULE" in component else "",
        "exceptions": [],
        "alarms": [],
        "people": people(component),
        "attachments": [],
    }
    exdates = component.get("EXDATE")
    for exdate in exdates if isinstance(exdates, list) else ([exdates] if exdates is not None else []):
        item["exceptions"].extend(moment(d) for d in exdate.dts)
    attach = component.get("ATTACH")
    for value in attach if isinstance(attach, list) else ([attach] if attach is not None else []):
        item["attachments"].append(str(value))
    for alarm in component.walk("VALARM"):
        trigger = alarm.get("TRIGGER")
        if isinstance(trigger.dt, datetime.timedelta):
            when = str(seconds(trigger.dt))
        else:
            when = moment(trigger)
        item["alarms"].append(ACTIONS[str(alarm.get("ACTION"))] + " " + when)
    return item


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    calendar = icalendar.Calendar.from_ical(data)
    components = [c for c in calendar.walk() if c.name in KINDS]
    raws = raw_texts(data)
    items = [fields(c, raw) for c, raw in zip(components, raws)]
    print(json.dumps(items, ensure_ascii=False))


if __name__ == "__main__":
    main()
